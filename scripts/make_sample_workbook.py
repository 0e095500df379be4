#!/usr/bin/python3
"""Writes resources/例子.xls, the sample roster that the default configuration names:
序号, 班级, 姓名, 性别, 出生日期 for thirty students in three classes."""
import datetime
import pathlib

import xlwt

STUDENTS = [
    ("高一(1)班", "张伟", "男", (2008, 3, 12)), ("高一(1)班", "王芳", "女", (2008, 7, 2)),
    ("高一(1)班", "李娜", "女", (2008, 1, 23)), ("高一(1)班", "刘洋", "男", (2007, 11, 5)),
    ("高一(1)班", "陈静", "女", (2008, 5, 18)), ("高一(1)班", "杨磊", "男", (2008, 9, 30)),
    ("高一(1)班", "赵敏", "女", (2008, 2, 14)), ("高一(1)班", "黄勇", "男", (2007, 12, 8)),
    ("高一(1)班", "周婷", "女", (2008, 6, 21)), ("高一(1)班", "吴强", "男", (2008, 4, 3)),
    ("高一(2)班", "徐丽", "女", (2008, 8, 16)), ("高一(2)班", "孙杰", "男", (2008, 10, 27)),
    ("高一(2)班", "马超", "男", (2007, 9, 9)), ("高一(2)班", "朱琳", "女", (2008, 3, 1)),
    ("高一(2)班", "胡斌", "男", (2008, 7, 19)), ("高一(2)班", "郭娟", "女", (2008, 1, 7)),
    ("高一(2)班", "何涛", "男", (2008, 11, 11)), ("高一(2)班", "高倩", "女", (2008, 5, 25)),
    ("高一(2)班", "林峰", "男", (2007, 10, 13)), ("高一(2)班", "罗敏", "女", (2008, 2, 28)),
    ("高一(3)班", "郑浩", "男", (2008, 6, 6)), ("高一(3)班", "梁雪", "女", (2008, 4, 17)),
    ("高一(3)班", "谢宇", "男", (2008, 8, 2)), ("高一(3)班", "宋佳", "女", (2007, 12, 24)),
    ("高一(3)班", "唐明", "男", (2008, 3, 29)), ("高一(3)班", "韩雨", "女", (2008, 9, 4)),
    ("高一(3)班", "冯亮", "男", (2008, 1, 15)), ("高一(3)班", "曹颖", "女", (2008, 10, 9)),
    ("高一(3)班", "彭辉", "男", (2008, 5, 31)), ("高一(3)班", "欧阳晓", "女", (2008, 7, 8)),
]


def main():
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    for column, title in enumerate(["序号", "班级", "姓名", "性别", "出生日期"]):
        sheet.write(0, column, title)
    for row, (klass, name, sex, born) in enumerate(STUDENTS, start=1):
        sheet.write(row, 0, row)
        sheet.write(row, 1, klass)
        sheet.write(row, 2, name)
        sheet.write(row, 3, sex)
        sheet.write(row, 4, datetime.date(*born), date_style)
    sheet.col(1).width = 12 * 256
    sheet.col(4).width = 12 * 256
    book.add_sheet("Sheet2")
    book.save(str(pathlib.Path(__file__).resolve().parent.parent / "resources" / "例子.xls"))


if __name__ == "__main__":
    main()
