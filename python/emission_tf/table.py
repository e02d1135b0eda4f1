"""Reader for the result table "emission_TF.dat", into NumPy arrays.

    from emission_tf import read_table
    table = read_table("emission_TF.dat")
    table.Tw, table.Ew, table.jMG         # one value per row
    hot = table.Tw == 3000
    table.Ew[hot], table.jRS_over_jMG[hot]

The table is a text file of fixed-width records, each ending with CR LF as
the program writes it, or LF alone once converted (both are read, also
mixed):

* one header record of 115 characters: the column titles, the label
  "Af (eV) =" and the work function in an F7.4 field (columns 109-115);
* one row per grid point, 30, 56 or 95 characters long: the rounded wall
  temperature in an I4 field, then 2, 4 or 7 values in ES13.3 fields
  (Ew, jMG; then Del_Af and jH/jMG; then jR/jMG, jRS/jMG and jFN/jMG).

Fields are cut at their column positions, never split on blanks: the special
values of an ES13.3 field (" NaN         ", " Infinity    ", " -Infinity   ")
stand at the left of the field, and an exponent of three digits drops the
letter ("1.000+100", "4.941-324"). A field too narrow for its value is all
asterisks: a temperature of "****" is read as NaN, a work function of
"*******" as None.
"""

from __future__ import annotations

import math
import os
import re
import sys
from array import array
from dataclasses import dataclass
from typing import BinaryIO, Iterator

import numpy as np

HEADER_LENGTH = 115
TW_WIDTH = 4
SCI_WIDTH = 13
AF_LABEL = "    Af (eV) ="
AF_LABEL_START = 95
AF_FIELD_START = 108

# Row length -> number of ES13.3 values behind the temperature.
VALUES_PER_ROW_LENGTH = {
    TW_WIDTH + 2 * SCI_WIDTH: 2,
    TW_WIDTH + 4 * SCI_WIDTH: 4,
    TW_WIDTH + 7 * SCI_WIDTH: 7,
}

# The ES13.3 columns in table order.
VALUE_COLUMNS = ("Ew", "jMG", "Del_Af", "jH_over_jMG", "jR_over_jMG", "jRS_over_jMG", "jFN_over_jMG")

_SCI_SPECIALS = {
    " NaN         ": math.nan,
    " Infinity    ": math.inf,
    " -Infinity   ": -math.inf,
}
# Right-justified mantissa d.ddd, then either E, sign, two digits or, for
# exponents of 100 and more, sign and three digits without the letter.
_SCI_NUMBER = re.compile(r" *-?\d\.\d{3}(?:E[+-]\d{2}|[+-]\d{3})")
_INT_NUMBER = re.compile(r" *-?\d+")
_FIXED_NUMBER = re.compile(r" *-?\d*\.\d+")
_FIXED_SPECIALS = {
    "NaN": math.nan,
    "Inf": math.inf,
    "-Inf": -math.inf,
    "Infinity": math.inf,
    "-Infinity": -math.inf,
}


class TableFormatError(ValueError):
    """The file is not a result table; the message names the record."""


@dataclass(frozen=True, eq=False, repr=False)
class ResultTable:
    """A result table, one array entry per row.

    Tw is NaN where the table shows "****". A column that a row does not
    carry (Del_Af and the ratios of a three-column row, the last three
    ratios of a five-column row) is NaN there; `columns` tells the row kind,
    so that a NaN the program wrote can be told from a missing value.

    Attributes
    ----------
    Af : float or None
        Work function (eV) from the header; None where it shows "*******".
    Af_text : str
        The header's F7.4 field as written, e.g. " 4.5000".
    record : numpy.ndarray
        1-based record number of each row (the header is record 1).
    columns : numpy.ndarray
        3, 5 or 8: the row kind, counting the temperature column.
    Tw : numpy.ndarray
        Wall temperature (K), as rounded in the table.
    Ew : numpy.ndarray
        Field (V/m).
    jMG : numpy.ndarray
        Murphy-Good current density (A/m**2).
    Del_Af : numpy.ndarray
        Schottky lowering (eV).
    jH_over_jMG, jR_over_jMG, jRS_over_jMG, jFN_over_jMG : numpy.ndarray
        The classical current densities relative to jMG (dimensionless).
    """

    Af: float | None  # eV; None when the header shows "*******"
    Af_text: str  # the F7.4 field as written, e.g. " 4.5000"
    record: np.ndarray  # 1-based record number of each row (the header is record 1)
    columns: np.ndarray  # 3, 5 or 8: the row kind, counting the temperature column
    Tw: np.ndarray  # K, as rounded in the table
    Ew: np.ndarray  # V/m
    jMG: np.ndarray  # A/m**2
    Del_Af: np.ndarray  # eV
    jH_over_jMG: np.ndarray
    jR_over_jMG: np.ndarray
    jRS_over_jMG: np.ndarray
    jFN_over_jMG: np.ndarray

    def __len__(self) -> int:
        return len(self.record)

    def __repr__(self) -> str:
        """One line: the size and ranges, not the arrays."""
        rows = len(self)
        af = "Af too wide for the header" if self.Af is None else f"Af = {self.Af_text.strip()} eV"
        parts = [f"{rows} row{'' if rows == 1 else 's'}", af]
        if rows:
            parts.append("columns " + ", ".join(str(kind) for kind in np.unique(self.columns)))
            known = self.Tw[~np.isnan(self.Tw)]
            if known.size:
                parts.append(f"Tw {known.min():g} to {known.max():g} K")
            parts.append(f"Ew {np.nanmin(self.Ew):.3E} to {np.nanmax(self.Ew):.3E} V/m")
        return f"ResultTable({', '.join(parts)})"


def parse_sci_field(text: str) -> float:
    """Value of one 13-character ES13.3 field."""
    if len(text) != SCI_WIDTH:
        raise ValueError(f"ES13.3 field {text!r} is not {SCI_WIDTH} characters wide")
    if text not in _SCI_SPECIALS and _SCI_NUMBER.fullmatch(text) is None:
        raise ValueError(f"ES13.3 field {text!r} is not a number")
    return _sci_value(text)


def parse_int_field(text: str) -> float:
    """Value of the I4 temperature field; NaN for "****" (did not fit)."""
    if len(text) != TW_WIDTH:
        raise ValueError(f"I4 field {text!r} is not {TW_WIDTH} characters wide")
    if text == "*" * TW_WIDTH:
        return math.nan
    if _INT_NUMBER.fullmatch(text) is None:
        raise ValueError(f"I4 field {text!r} is not an integer")
    return float(int(text))


def parse_fixed_field(text: str) -> float | None:
    """Value of the F7.4 work-function field; None for "*******"."""
    if text and text == "*" * len(text):
        return None
    stripped = text.lstrip(" ")
    if stripped in _FIXED_SPECIALS:
        return _FIXED_SPECIALS[stripped]
    if _FIXED_NUMBER.fullmatch(text) is None:
        raise ValueError(f"F7.4 field {text!r} is not a number")
    return float(text)


# A record read at a time is cut at this length: no table record is longer
# than the header, so whatever reaches it is no table, whatever its size.
_READ_LIMIT = HEADER_LENGTH + 3  # the header, CR LF, and one byte to tell


def _records(stream: BinaryIO) -> Iterator[tuple[int, str]]:
    """The records with their 1-based numbers, each without its line end
    (CR LF or LF), read one at a time; raises TableFormatError at the first
    that cannot be a table record, without reading further."""
    number = 0
    while True:
        line = stream.readline(_READ_LIMIT)
        number += 1
        if not line:
            if number == 1:
                raise TableFormatError("record 1: the file is empty")
            return
        if not line.endswith(b"\n"):
            if len(line) < _READ_LIMIT:
                raise TableFormatError(f"record {number}: has no line end")
            raise TableFormatError(f"record {number}: is longer than the header's {HEADER_LENGTH} characters")
        line = line[:-2] if line.endswith(b"\r\n") else line[:-1]
        try:
            record = line.decode("ascii")
        except UnicodeDecodeError:
            raise TableFormatError(f"record {number}: holds a non-ASCII byte") from None
        if "\r" in record:
            raise TableFormatError(f"record {number}: holds a CR that does not end it")
        yield number, record


def _parse_header(record: str) -> tuple[float | None, str]:
    if len(record) != HEADER_LENGTH:
        raise TableFormatError(
            f"record 1: header is {len(record)} characters, expected {HEADER_LENGTH}")
    if not record.startswith("Tw(K)") or record[AF_LABEL_START:AF_FIELD_START] != AF_LABEL:
        raise TableFormatError("record 1: not the header of a result table")
    af_text = record[AF_FIELD_START:]
    try:
        return parse_fixed_field(af_text), af_text
    except ValueError as error:
        raise TableFormatError(f"record 1: {error}") from None


# A whole row of each length in one pattern, every field at its exact
# width: the I4 temperature, then ES13.3 values (a number with two exponent
# digits after E, or three without the letter, or a special value at the
# left of its field). The row's fields are then read without checking them
# one by one; a row that does not match is read field by field, for the
# message that names the field at fault.
_SCI_EXACT = r"((?: {4}| {3}-)\d\.\d{3}(?:E[+-]\d\d|[+-]\d{3})| NaN {9}| Infinity {4}| -Infinity {3})"
_ROW_PATTERNS = {length: re.compile(r"(\*{4}|[ \d-]{3}\d)" + _SCI_EXACT * values)
                 for length, values in VALUES_PER_ROW_LENGTH.items()}
_LARGEST = sys.float_info.max


def _sci_value(text: str) -> float:
    """The value of an ES13.3 field already checked (by _SCI_EXACT, or by
    parse_sci_field): a number or a special value."""
    if text[-4] in "+-":  # a three-digit exponent, written without the letter
        value = float(text[:-4] + "e" + text[-4:])
    else:
        value = float(text)
    if value in (math.inf, -math.inf) and "I" not in text:
        # The largest doubles print as 1.798+308, which as a decimal lies
        # past the largest double; the field stood for a finite value.
        return math.copysign(_LARGEST, value)
    return value


def _parse_row(record: str, number: int) -> tuple[float, list[float]]:
    """The temperature and the values of one row."""
    if len(record) not in VALUES_PER_ROW_LENGTH:
        raise TableFormatError(
            f"record {number}: row is {len(record)} characters, expected 30, 56 or 95")
    match = _ROW_PATTERNS[len(record)].fullmatch(record)
    if match is not None and (match[1] == "****" or _INT_NUMBER.fullmatch(match[1])):
        fields = match.groups()
        tw = math.nan if fields[0] == "****" else float(int(fields[0]))
        return tw, [_sci_value(text) for text in fields[1:]]
    try:
        tw = parse_int_field(record[:TW_WIDTH])
        values = [parse_sci_field(record[start:start + SCI_WIDTH])
                  for start in range(TW_WIDTH, len(record), SCI_WIDTH)]
    except ValueError as error:
        raise TableFormatError(f"record {number}: {error}") from None
    return tw, values


def read_table(path: str | os.PathLike) -> ResultTable:
    """Reads a result table of the program into NumPy arrays.

    The file is read one record at a time and checked as it goes: reading
    stops at the first record that is not a table record, whatever the
    file's size, and the arrays take about as much memory as the file.

    Parameters
    ----------
    path : str or os.PathLike
        The table, as the program writes it (CR LF line ends) or converted
        (LF).

    Returns
    -------
    ResultTable
        One array entry per row; Af from the header.

    Raises
    ------
    TableFormatError
        The file is not a result table; the message starts with the number
        of the first record at fault ("record 3: ...").
    OSError
        The file cannot be read.

    Examples
    --------
    >>> import os, tempfile
    >>> from emission_tf import read_table
    >>> header = ("Tw(K)     Ew(V/m)  jMG(A/m**2)   Del_Af(eV)       jH/jMG"
    ...           "       jR/jMG      jRS/jMG      jFN/jMG    Af (eV) = 4.5000")
    >>> with tempfile.TemporaryDirectory() as folder:
    ...     path = os.path.join(folder, "emission_TF.dat")
    ...     with open(path, "w", newline="\\r\\n") as table_file:
    ...         _ = table_file.write(header + "\\n2000    1.000E+09    3.304E+04\\n")
    ...     table = read_table(path)
    >>> table
    ResultTable(1 row, Af = 4.5000 eV, columns 3, Tw 2000 to 2000 K, Ew 1.000E+09 to 1.000E+09 V/m)
    >>> float(table.jMG[0])
    33040.0
    """
    with open(path, "rb") as stream:
        records = _records(stream)
        number, header = next(records)
        af, af_text = _parse_header(header)
        # Growing arrays of machine doubles: 8 bytes a value, where a list
        # of Python floats would take 32.
        temperatures = array("d")
        values = [array("d") for _ in VALUE_COLUMNS]
        counts = array("b")
        for number, record in records:
            tw, row_values = _parse_row(record, number)
            temperatures.append(tw)
            for column, value in zip(values, row_values):
                column.append(value)
            for column in values[len(row_values):]:
                column.append(math.nan)
            counts.append(len(row_values) + 1)
    rows = len(temperatures)
    # Views of the arrays just filled: no copy.
    return ResultTable(af, af_text, np.arange(2, rows + 2), np.frombuffer(counts, dtype=np.int8),
                       np.frombuffer(temperatures), **{name: np.frombuffer(column)
                                                       for name, column in zip(VALUE_COLUMNS, values)})
