#pragma once
// A workbook as an attacker would hand it to the operator: its first header cell carries a login
// section of its own, to reach tavrosin.ini as a field name, and another header holds a character
// the file's code page lacks. The one proper field is "班级".

#include <string>

inline const std::string injected_field_name = "姓名\r\n[capture_login]\r\npassword_hash=";
inline const std::string unmappable_field_name = "学号😀";

// The .xls bytes: one worksheet "名单" with those three headers and one record.
std::string hostile_workbook();
