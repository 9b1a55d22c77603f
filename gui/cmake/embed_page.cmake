# Writes OUTPUT, a C++ source holding the bytes of INPUT as gui::kEmbeddedPage.
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," array "${bytes}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " array "${array}")
file(WRITE "${OUTPUT}"
  "// Generated from page.html at build time.\n"
  "#include \"embedded_page.hpp\"\n\n"
  "namespace gui {\n\n"
  "const std::uint8_t kEmbeddedPage[] = {\n    ${array}\n};\n"
  "const std::size_t kEmbeddedPageSize = ${size};\n\n"
  "}  // namespace gui\n")
