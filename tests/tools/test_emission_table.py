"""Reader of the result table: fields cut at their columns, every row kind."""

from __future__ import annotations

import math
import random
import struct
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tools"))
sys.path.insert(0, str(HERE))

from emission_table import (  # noqa: E402
    TableFormatError, parse_fixed_field, parse_int_field, parse_sci_field, read_table)
from synthetic_table import format_sci, header, row  # noqa: E402

FIXTURES = HERE / "fixtures"
LARGEST = sys.float_info.max
NAN = math.nan
INF = math.inf


def same(a, b) -> bool:
    """Equal as values, NaN equal to NaN, None only to None."""
    if a is None or b is None:
        return a is b
    if math.isnan(a) or math.isnan(b):
        return math.isnan(a) and math.isnan(b)
    return a == b


class ReaderTestCase(unittest.TestCase):
    def assertSame(self, actual, expected, msg=None):
        if not same(actual, expected):
            self.fail(f"{actual!r} != {expected!r}" + (f" ({msg})" if msg else ""))

    def write(self, data: bytes) -> Path:
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        path = Path(directory.name) / "emission_TF.dat"
        path.write_bytes(data)
        return path


class FieldParsers(ReaderTestCase):
    def test_scientific_fields(self):
        cases = [
            ("    1.234E+05", 1.234e5),
            ("   -1.234E+05", -1.234e5),
            ("    1.000E+00", 1.0),
            ("    1.250E-01", 0.125),
            ("   -3.000E-07", -3e-7),
            ("    0.000E+00", 0.0),
            # Exponents of three digits drop the letter.
            ("    1.000+100", 1e100),
            ("    1.500-100", 1.5e-100),
            ("   -2.500-300", -2.5e-300),
            ("    4.941-324", 5e-324),
            # The largest double rounds to a decimal beyond it; still finite.
            ("    1.798+308", LARGEST),
            ("   -1.798+308", -LARGEST),
            # Special values stand at the left of the field.
            (" NaN         ", NAN),
            (" Infinity    ", INF),
            (" -Infinity   ", -INF),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertSame(parse_sci_field(text), expected)

    def test_scientific_fields_rejected(self):
        for text in ["1.000E+09    ", "    1.000e+09", "    1.000E+9 ", "   1.00E+009",
                     "*************", " nan         ", "  NaN        ", "   1.000+1000",
                     "    1.000 +09", "  1.000E+09", "     1.000E+09", "             "]:
            with self.subTest(text=text), self.assertRaises(ValueError):
                parse_sci_field(text)

    def test_scientific_round_trip_over_random_doubles(self):
        # Any double, subnormals and both ends of the range included, written
        # the way the table writes it, reads back as its 4-digit rounding.
        generator = random.Random(20240613)
        for _ in range(3000):
            bits = generator.getrandbits(64)
            x = struct.unpack("<d", struct.pack("<Q", bits))[0]
            if not math.isfinite(x):
                continue
            text = format_sci(x)
            expected = float(f"{x:.3e}")
            if math.isinf(expected):
                expected = math.copysign(LARGEST, x)
            with self.subTest(x=x, text=text):
                self.assertEqual(len(text), 13)
                self.assertSame(parse_sci_field(text), expected)

    def test_temperature_fields(self):
        for text, expected in [("1500", 1500), (" 300", 300), ("   0", 0), ("  -5", -5),
                               ("-999", -999), ("9999", 9999), ("****", None)]:
            with self.subTest(text=text):
                self.assertSame(parse_int_field(text), expected)
        for text in ["+300", " 3 0", "12.5", "    ", "  - ", "***", "*** "]:
            with self.subTest(text=text), self.assertRaises(ValueError):
                parse_int_field(text)

    def test_work_function_fields(self):
        for text, expected in [(" 4.5000", 4.5), ("12.3456", 12.3456), ("-9.9999", -9.9999),
                               ("99.9999", 99.9999), (" 0.0000", 0.0), ("*******", None),
                               ("    NaN", NAN), ("    Inf", INF), ("   -Inf", -INF)]:
            with self.subTest(text=text):
                self.assertSame(parse_fixed_field(text), expected)
        for text in ["  4,500", "       ", "  4.5e0", "NaN    "]:
            with self.subTest(text=text), self.assertRaises(ValueError):
                parse_fixed_field(text)


class MixedTable(ReaderTestCase):
    def test_every_row_kind_in_one_table(self):
        table = read_table(FIXTURES / "mixed_table.dat")
        self.assertSame(table.Af, 4.5)
        self.assertEqual(table.Af_text, " 4.5000")
        # record, kind, Tw, Ew, jMG, Del_Af, jH/jMG, jR/jMG, jRS/jMG, jFN/jMG
        expected = [
            (2, 3, 300, 1e9, 0.0, None, None, None, None, None),
            (3, 3, 2000, 1e9, 5e-324, None, None, None, None, None),
            (4, 8, 1500, 1e9, 2.5e5, 1.2, 0.98, 1.05, 0.75, 1.5e-3),
            (5, 8, 100, 1e6, 0.0, 3.795e-2, NAN, INF, NAN, -INF),
            (6, 5, 1500, 2e10, 3e9, 5.366, 0.5, None, None, None),
            (7, 5, None, 2e10, 1.234e100, 5.366, -2.5e-300, None, None, None),
            (8, 3, -50, LARGEST, -3e-7, None, None, None, None, None),
        ]
        self.assertEqual(len(table.rows), len(expected))
        for got, want in zip(table.rows, expected):
            with self.subTest(record=want[0]):
                self.assertEqual(got.record, want[0])
                self.assertEqual(got.columns, want[1])
                actual = (got.Tw, got.Ew, got.jMG, got.Del_Af, got.jH_over_jMG,
                          got.jR_over_jMG, got.jRS_over_jMG, got.jFN_over_jMG)
                for name, a, b in zip(("Tw", "Ew", "jMG", "Del_Af", "jH", "jR", "jRS", "jFN"),
                                      actual, want[2:]):
                    self.assertSame(a, b, name)

    def test_work_function_as_the_header_shows_it(self):
        for af_text, expected in [(" 4.5000", 4.5), ("*******", None), ("    NaN", NAN),
                                  ("    Inf", INF), ("   -Inf", -INF), ("-0.5000", -0.5)]:
            with self.subTest(af=af_text):
                data = header(4.5)[:-9] + af_text.encode() + b"\r\n" + row(300, [1e9, 2.0])
                table = read_table(self.write(data))
                self.assertSame(table.Af, expected)
                self.assertEqual(table.Af_text, af_text)
                self.assertEqual(len(table.rows), 1)

    def test_empty_sweep_is_a_header_alone(self):
        table = read_table(self.write(header(4.5)))
        self.assertEqual(table.rows, [])


class MalformedTables(ReaderTestCase):
    def test_each_fault_names_its_record(self):
        good_header = header(4.5)
        good_row = row(300, [1e9, 2.0])
        cases = [
            ("empty file", b"", 1),
            ("header ends in LF only", good_header[:-2] + b"\n" + good_row, 1),
            ("header one character short", good_header[1:], 1),
            ("not a result table", b"x" * 115 + b"\r\n", 1),
            ("work function unreadable", good_header[:-9] + b"  4,500\r\n", 1),
            ("row of 31 characters", good_header + good_row + b" " + good_row, 3),
            ("last record without CR LF", good_header + good_row + good_row[:-2], 3),
            ("value of another shape", good_header + good_row[:4] + b"    1.00E+009" +
             good_row[17:], 2),
            ("temperature not a number", good_header + b"abcd" + good_row[4:], 2),
            ("non-ASCII byte", good_header + good_row + good_row[:5] + b"\xb5" +
             good_row[6:], 3),
        ]
        for name, data, record in cases:
            with self.subTest(name):
                with self.assertRaisesRegex(TableFormatError, rf"^record {record}: "):
                    read_table(self.write(data))


if __name__ == "__main__":
    unittest.main()
