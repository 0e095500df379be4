# Writes OUTPUT, a C++ source whose FUNCTION() returns the bytes of INPUT.
file(READ ${INPUT} content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
file(WRITE ${OUTPUT}
  "#include <string_view>\n"
  "static const char data[] = {${bytes} 0};\n"
  "std::string_view ${FUNCTION}() { return {data, ${size}}; }\n")
