"""Prints every worksheet of an .xls file as xlrd (python3-xlrd) reads it, for the oracle test.

S <name> <rows> <columns>, then C <row> <column> <kind> <value> for each cell that is not empty:
kind t text, n number, d date (as an OLE Automation date), b boolean, e error, ? a date xlrd
will not convert. Fields are tab-separated; tab, newline, CR and backslash in text are escaped.
"""
import datetime
import sys

import xlrd


def escape(text):
    return (text.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n')
            .replace('\r', '\\r'))


def ole_date(value, datemode):
    y, mo, d, h, mi, s = xlrd.xldate_as_tuple(value, datemode)
    seconds = (h * 3600 + mi * 60 + s) / 86400.0
    if y == 0:
        return seconds
    return (datetime.date(y, mo, d) - datetime.date(1899, 12, 30)).days + seconds


def main(path):
    # formatting_info: blank (formatted, empty) cells count in the extent, as in our reader.
    book = xlrd.open_workbook(path, formatting_info=True, on_demand=False)
    out = sys.stdout
    for sheet in book.sheets():
        out.write('S\t%s\t%d\t%d\n' % (escape(sheet.name), sheet.nrows, sheet.ncols))
        for r in range(sheet.nrows):
            for c, cell in enumerate(sheet.row(r)):
                kind = cell.ctype
                if kind in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                if kind == xlrd.XL_CELL_TEXT:
                    value = 't\t' + escape(cell.value)
                elif kind == xlrd.XL_CELL_NUMBER:
                    value = 'n\t' + repr(cell.value)
                elif kind == xlrd.XL_CELL_DATE:
                    try:
                        value = 'd\t' + repr(ole_date(cell.value, book.datemode))
                    except xlrd.xldate.XLDateError:
                        value = '?\t' + repr(cell.value)
                elif kind == xlrd.XL_CELL_BOOLEAN:
                    value = 'b\t%d' % cell.value
                else:
                    value = 'e\t%d' % cell.value
                out.write('C\t%d\t%d\t%s\n' % (r, c, value))


main(sys.argv[1])
