"""Reader of the result table: fields cut at their columns, every row kind,
LF and CR LF line ends, NumPy arrays."""

from __future__ import annotations

import math
import random
import struct
import sys
from pathlib import Path

import numpy as np
import pytest

from emission_tf.table import (
    TableFormatError, parse_fixed_field, parse_int_field, parse_sci_field, read_table)
from synthetic_table import format_sci, header, row

FIXTURE = Path(__file__).resolve().parent / "fixtures" / "mixed_table.dat"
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


@pytest.fixture
def write(tmp_path):
    def write_table(data: bytes):
        path = tmp_path / "emission_TF.dat"
        path.write_bytes(data)
        return path
    return write_table


@pytest.mark.parametrize("text, expected", [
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
])
def test_scientific_fields(text, expected):
    assert same(parse_sci_field(text), expected)


@pytest.mark.parametrize("text", [
    "1.000E+09    ", "    1.000e+09", "    1.000E+9 ", "   1.00E+009", "*************", " nan         ",
    "  NaN        ", "   1.000+1000", "    1.000 +09", "  1.000E+09", "     1.000E+09", "             "])
def test_scientific_fields_rejected(text):
    with pytest.raises(ValueError):
        parse_sci_field(text)


def test_scientific_round_trip_over_random_doubles():
    # Any double, subnormals and both ends of the range included, written
    # the way the table writes it, reads back as its 4-digit rounding.
    generator = random.Random(20240613)
    for _ in range(3000):
        x = struct.unpack("<d", struct.pack("<Q", generator.getrandbits(64)))[0]
        if not math.isfinite(x):
            continue
        text = format_sci(x)
        expected = float(f"{x:.3e}")
        if math.isinf(expected):
            expected = math.copysign(LARGEST, x)
        assert len(text) == 13 and same(parse_sci_field(text), expected), (x, text)


def test_rows_read_whole_give_the_values_of_their_fields(write):
    # Rows of random doubles (both ends of the range, subnormals, specials)
    # read by the reader's whole-row pattern, against the field-by-field
    # reading above.
    generator = random.Random(20261214)
    specials = [NAN, INF, -INF, 0.0, LARGEST, -LARGEST, 5e-324]
    rows = []
    for _ in range(400):
        values = [struct.unpack("<d", struct.pack("<Q", generator.getrandbits(64)))[0] for _ in range(7)]
        values = [generator.choice(specials) if generator.random() < 0.2 or math.isnan(v) else v for v in values]
        rows.append((generator.randrange(-999, 10000), values[:generator.choice([2, 4, 7])]))
    table = read_table(write(header(4.5) + b"".join(row(tw, values) for tw, values in rows)))
    for k, (tw, values) in enumerate(rows):
        assert table.Tw[k] == tw
        for name, value in zip(("Ew", "jMG", "Del_Af", "jH_over_jMG", "jR_over_jMG", "jRS_over_jMG",
                                "jFN_over_jMG"), values):
            assert same(getattr(table, name)[k], parse_sci_field(format_sci(value))), (k, name, value)


@pytest.mark.parametrize("text, expected", [
    ("1500", 1500), (" 300", 300), ("   0", 0), ("  -5", -5), ("-999", -999), ("9999", 9999), ("****", NAN)])
def test_temperature_fields(text, expected):
    assert same(parse_int_field(text), expected)


@pytest.mark.parametrize("text", ["+300", " 3 0", "12.5", "    ", "  - ", "***", "*** "])
def test_temperature_fields_rejected(text):
    with pytest.raises(ValueError):
        parse_int_field(text)


@pytest.mark.parametrize("text, expected", [
    (" 4.5000", 4.5), ("12.3456", 12.3456), ("-9.9999", -9.9999), ("99.9999", 99.9999), (" 0.0000", 0.0),
    ("*******", None), ("    NaN", NAN), ("    Inf", INF), ("   -Inf", -INF)])
def test_work_function_fields(text, expected):
    assert same(parse_fixed_field(text), expected)


@pytest.mark.parametrize("text", ["  4,500", "       ", "  4.5e0", "NaN    "])
def test_work_function_fields_rejected(text):
    with pytest.raises(ValueError):
        parse_fixed_field(text)


# record, kind, Tw, Ew, jMG, Del_Af, jH/jMG, jR/jMG, jRS/jMG, jFN/jMG of the
# fixture; NaN where the row does not carry the column.
MIXED_ROWS = [
    (2, 3, 300, 1e9, 0.0, NAN, NAN, NAN, NAN, NAN),
    (3, 3, 2000, 1e9, 5e-324, NAN, NAN, NAN, NAN, NAN),
    (4, 8, 1500, 1e9, 2.5e5, 1.2, 0.98, 1.05, 0.75, 1.5e-3),
    (5, 8, 100, 1e6, 0.0, 3.795e-2, NAN, INF, NAN, -INF),
    (6, 5, 1500, 2e10, 3e9, 5.366, 0.5, NAN, NAN, NAN),
    (7, 5, NAN, 2e10, 1.234e100, 5.366, -2.5e-300, NAN, NAN, NAN),
    (8, 3, -50, LARGEST, -3e-7, NAN, NAN, NAN, NAN, NAN),
]
ARRAYS = ("record", "columns", "Tw", "Ew", "jMG", "Del_Af", "jH_over_jMG", "jR_over_jMG", "jRS_over_jMG",
          "jFN_over_jMG")


def test_every_row_kind_in_one_table():
    table = read_table(FIXTURE)
    assert table.Af == 4.5 and table.Af_text == " 4.5000" and len(table) == len(MIXED_ROWS)
    for name, column in zip(ARRAYS, zip(*MIXED_ROWS)):
        array = getattr(table, name)
        assert isinstance(array, np.ndarray) and array.shape == (len(MIXED_ROWS),), name
        np.testing.assert_array_equal(array, np.array(column), err_msg=name)


@pytest.mark.parametrize("line_end", [b"\r\n", b"\n"], ids=["CR LF", "LF"])
def test_line_ends_converted_or_not(write, line_end):
    data = FIXTURE.read_bytes().replace(b"\r\n", line_end)
    table = read_table(write(data))
    np.testing.assert_array_equal(table.jMG, read_table(FIXTURE).jMG)


def test_line_ends_mixed(write):
    records = FIXTURE.read_bytes().split(b"\r\n")
    data = b"\n".join(records[:3]) + b"\n" + b"\r\n".join(records[3:])
    assert len(read_table(write(data))) == len(MIXED_ROWS)


@pytest.mark.parametrize("af_text, expected", [
    (" 4.5000", 4.5), ("*******", None), ("    NaN", NAN), ("    Inf", INF), ("   -Inf", -INF),
    ("-0.5000", -0.5)])
def test_work_function_as_the_header_shows_it(write, af_text, expected):
    data = header(4.5)[:-9] + af_text.encode() + b"\r\n" + row(300, [1e9, 2.0])
    table = read_table(write(data))
    assert same(table.Af, expected) and table.Af_text == af_text and len(table) == 1


def test_empty_sweep_is_a_header_alone(write):
    table = read_table(write(header(4.5)))
    assert len(table) == 0 and table.jMG.shape == (0,)


GOOD_HEADER = header(4.5)
GOOD_ROW = row(300, [1e9, 2.0])


@pytest.mark.parametrize("data, record", [
    (b"", 1),
    (GOOD_HEADER[1:], 1),
    (b"x" * 115 + b"\r\n", 1),
    (b"Tw,Ew,jMG\r\n300,1e9,2.0\r\n", 1),
    (GOOD_HEADER[:-9] + b"  4,500\r\n", 1),
    (GOOD_HEADER + GOOD_ROW + b" " + GOOD_ROW, 3),
    (GOOD_HEADER + GOOD_ROW + GOOD_ROW[:-2], 3),
    (GOOD_HEADER + GOOD_ROW[:4] + b"    1.00E+009" + GOOD_ROW[17:], 2),
    (GOOD_HEADER + b"abcd" + GOOD_ROW[4:], 2),
    (GOOD_HEADER + GOOD_ROW[:10] + b"\r" + GOOD_ROW[11:], 2),
    (GOOD_HEADER + GOOD_ROW + GOOD_ROW[:5] + b"\xb5" + GOOD_ROW[6:], 3),
], ids=["empty file", "header one character short", "not a header", "CSV", "work function unreadable",
        "row of 31 characters", "last record without line end", "value of another shape",
        "temperature not a number", "CR inside a record", "non-ASCII byte"])
def test_each_fault_names_its_record(write, data, record):
    with pytest.raises(TableFormatError, match=rf"^record {record}: "):
        read_table(write(data))


@pytest.mark.parametrize("tail, record", [
    # An endless file of zeros, or of blanks: the first record is too long
    # to be a header, so reading stops there.
    (None, 1),
    (b"\x00" * 5_000_000, 3),
    (b"9" * 5_000_000 + b"\r\n", 3),
], ids=["/dev/zero", "zeros after the rows", "one endless line"])
def test_reading_stops_at_the_first_record_that_is_no_table_record(write, tail, record):
    path = "/dev/zero" if tail is None else write(GOOD_HEADER + GOOD_ROW + tail)
    with pytest.raises(TableFormatError, match=rf"^record {record}: is longer than the header's 115 characters"):
        read_table(path)


def test_reading_stops_without_reading_the_rest(tmp_path):
    # A bad second record in front of a file too large for memory (a sparse
    # file: its holes cost no disk); reading it all would fail otherwise.
    path = tmp_path / "large.dat"
    with open(path, "wb") as stream:
        stream.write(GOOD_HEADER + b"x" * 30 + b"\r\n")
        stream.truncate(1 << 40)  # 1 TiB
    with pytest.raises(TableFormatError, match=r"^record 2: "):
        read_table(path)


def test_the_arrays_are_machine_doubles(write):
    table = read_table(write(GOOD_HEADER + GOOD_ROW * 3))
    for name in ARRAYS:
        array = getattr(table, name)
        assert array.dtype.kind in "fi" and array.flags.c_contiguous, name


@pytest.mark.parametrize("data, text", [
    (GOOD_HEADER, "ResultTable(0 rows, Af = 4.5000 eV)"),
    (None, "ResultTable(7 rows, Af = 4.5000 eV, columns 3, 5, 8, Tw -50 to 2000 K, Ew 1.000E+06 to 1.798E+308 V/m)"),
    (GOOD_HEADER[:-9] + b"*******\r\n" + GOOD_ROW,
     "ResultTable(1 row, Af too wide for the header, columns 3, Tw 300 to 300 K, Ew 1.000E+09 to 1.000E+09 V/m)"),
], ids=["empty", "every row kind", "work function too wide"])
def test_a_table_shows_itself_in_one_line(write, data, text):
    table = read_table(FIXTURE if data is None else write(data))
    assert repr(table) == text
