#pragma once
// Character data in a workbook to UTF-8: BIFF8 keeps UTF-16 (sometimes "compressed" to one byte
// per character), BIFF5 keeps bytes in the workbook's code page.

#include <string>
#include <string_view>

namespace xls {

// One byte per character: the low half of a UTF-16 unit whose high half is zero (Latin-1).
void append_compressed(std::string_view bytes, std::string& out);

// UTF-16LE in pieces (a string may be split across records): a high surrogate at the end of one
// piece waits in pending for the next; finish_utf16 settles a lone one as U+FFFD.
void append_utf16le(std::string_view bytes, std::string& out, char16_t& pending);
void finish_utf16(std::string& out, char16_t& pending);

// Bytes in a Windows code page (the CODEPAGE record's number) to UTF-8 through iconv; bytes that
// do not decode become U+FFFD. An unknown code page reads as Windows-1252.
class code_page_text {
  public:
    explicit code_page_text(unsigned code_page) : code_page_(code_page) {}
    ~code_page_text();
    code_page_text(const code_page_text&) = delete;
    code_page_text& operator=(const code_page_text&) = delete;

    void append(std::string_view bytes, std::string& out);
    std::string decode(std::string_view bytes) {
        std::string out;
        append(bytes, out);
        return out;
    }

  private:
    unsigned code_page_;
    void* converter_ = nullptr;  // iconv_t, opened on the first byte above ASCII
    bool opened_ = false;
};

}  // namespace xls
