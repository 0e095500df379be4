#!/usr/bin/python3
"""Writes the small workbooks the .xls reader tests use, with python3-xlwt (Debian).

Run from this folder: /usr/bin/python3 make_workbooks.py. The output is committed, so the tests
need neither Python nor xlwt; the script is kept to show how each file was made.
"""
import xlwt

# (format code, value, what the reader must see: 'date' or 'number')
FORMATS = [
    ('yyyy-mm-dd', 39884.0, 'date'),
    ('yyyy-mm-dd hh:mm', 39858.604166666664, 'date'),
    ('yyyy"年"m"月"d"日"', 39507.0, 'date'),
    ('[$-804]yyyy"年"m"月"', 40000.0, 'date'),
    ('[DBNum1][$-804]m"月"d"日"', 40001.0, 'date'),
    ('mmm-yy', 40002.0, 'date'),
    ('d-mmm', 40003.0, 'date'),
    ('hh:mm:ss', 0.75, 'date'),
    ('[h]:mm', 1.5, 'date'),
    ('[ss]', 0.25, 'date'),
    ('hh\\hmm\\m', 0.5, 'date'),
    ('0.00"元"', 12.5, 'number'),
    ('[Red]0', 7.0, 'number'),
    ('"Day "0', 3.0, 'number'),
    ('\\d0', 4.0, 'number'),
    ('#,##0.00_);[Red](#,##0.00)', -1234.5, 'number'),
    ('_(* #,##0_);_(* (#,##0);_(* "-"_);_(@_)', 5.0, 'number'),
    ('0.00E+00', 123456.0, 'number'),
    ('General', 39884.0, 'number'),
    ('@', 8.0, 'number'),
    ('yyyy-mm-dd', 61.0, 'date'),        # 1900-03-01, the first day both calendars agree on
    ('yyyy-mm-dd', 2958465.0, 'date'),   # 9999-12-31
    ('yyyy-mm-dd hh:mm:ss', 45000.999988426, 'date'),
]


def formats_workbook():
    book = xlwt.Workbook(encoding='utf-8')
    sheet = book.add_sheet('格式')
    for column, title in enumerate(['格式', '值', '类别']):
        sheet.write(0, column, title)
    for row, (code, value, kind) in enumerate(FORMATS, start=1):
        sheet.write(row, 0, code)
        sheet.write(row, 1, value, xlwt.easyxf(num_format_str=code))
        sheet.write(row, 2, kind)
    sheet.write(len(FORMATS) + 1, 0, '布尔')
    sheet.write(len(FORMATS) + 1, 1, True)
    sheet.write(len(FORMATS) + 2, 0, '布尔')
    sheet.write(len(FORMATS) + 2, 1, False)
    book.save('formats.xls')


def dates_1904_workbook():
    book = xlwt.Workbook(encoding='utf-8')
    book.set_dates_1904(True)
    sheet = book.add_sheet('1904')
    date = xlwt.easyxf(num_format_str='yyyy-mm-dd')
    date_time = xlwt.easyxf(num_format_str='yyyy-mm-dd hh:mm:ss')
    time = xlwt.easyxf(num_format_str='hh:mm')
    sheet.write(0, 0, '日期')
    sheet.write(0, 1, '数')
    rows = [(0.0, date), (1.0, date), (38000.0, date), (38000.25, date_time), (0.5, time),
            (2957003.0, date)]
    for row, (value, style) in enumerate(rows, start=1):
        sheet.write(row, 0, value, style)
        sheet.write(row, 1, value)  # the same value without a date format stays a number
    book.save('dates-1904.xls')


def long_strings_workbook():
    # Enough text for the shared string table to need many CONTINUE records, with strings cut
    # across them: single-byte (Latin-1) and UTF-16 ones, rich-text ones, and one of 20000
    # characters that spans several records on its own.
    book = xlwt.Workbook(encoding='utf-8')
    sheet = book.add_sheet('长字符串')
    sheet.write(0, 0, '编号')
    sheet.write(0, 1, '文本')
    bold = xlwt.Font()
    bold.bold = True
    red = xlwt.Font()
    red.colour_index = 2
    row = 1
    for i in range(400):
        if i % 3 == 0:
            text = 'Zeile %d: Grüße aus Köln, naïve café ' % i + 'x' * (i % 37)
        elif i % 3 == 1:
            text = '第%d行：欧阳明轩、曾子涵、单雨萱同学' % i + '学' * (i % 29)
        else:
            text = 'row %d plain ascii ' % i + 'y' * (i % 41)
        sheet.write(row, 0, i)
        if i % 10 == 4:
            sheet.write_rich_text(row, 1, [(text[:7], bold), text[7:15], (text[15:], red)])
        else:
            sheet.write(row, 1, text)
        row += 1
    sheet.write(row, 0, 'long')
    sheet.write(row, 1, ''.join('字%d' % (k % 10) for k in range(10000)))
    row += 1
    sheet.write(row, 0, 'long-latin')
    sheet.write(row, 1, ''.join('é%d' % (k % 10) for k in range(10000)))
    book.save('long-strings.xls')


def sparse_corners_workbook():
    """Four cells in the corners of the whole sheet: its used range is 65,536 rows x 256."""
    book = xlwt.Workbook(encoding='utf-8')
    sheet = book.add_sheet('四角')
    sheet.write(0, 0, 'A1')
    sheet.write(0, 255, 'IV1')
    sheet.write(65535, 0, 1)
    sheet.write(65535, 255, 2)
    book.save('sparse-corners.xls')


formats_workbook()
dates_1904_workbook()
long_strings_workbook()
sparse_corners_workbook()
