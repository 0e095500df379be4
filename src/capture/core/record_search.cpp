/*
 * Implements the helpers both search boxes share: the SQL where-clause for a value, pinyin
 * conversion through ICU, and the suggestion list fed from a distinct-values query.
 * update_suggestions walks the whole record_set from its first record whenever the trimmed text
 * changes. It keeps the values whose text, or whose pinyin initials, start with what was typed.
 * Pinyin readings are cached per character in function statics.
 */
#include "capture/core/record_search.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>
#include <unordered_map>

#include "database/table_store.h"

// Only the space character is removed; tabs and other whitespace stay.
std::string trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

bool is_all_digits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string build_record_filter(const std::string& value, const std::string& field, bool exact,
                                bool numeric) {
    // A lone "*" means no filter at all, whatever exact and numeric say.
    if (value == "*") return {};
    std::string literal;
    // Each quote is doubled, so a'b becomes a''b inside the SQL string literal.
    for (const char c : value) literal += c == '\'' ? std::string("''") : std::string(1, c);
    const std::string name = bracketed_name(field);
    if (!exact) return "where " + name + " like '%" + literal + "%'";
    // An exact numeric search with a value such as "12a" falls through to the quoted form.
    if (numeric && is_all_digits(value)) return "where " + name + " = " + literal;
    return "where " + name + " = '" + literal + "'";
}

namespace {

// The pinyin of one Chinese character, lower-case ASCII without tones ("" when it has none).
// Transliterating is slow, so every character is looked up once.
const std::string& character_pinyin(UChar32 character) {
    // Both statics are made on the first call and kept for the rest of the program.
    static std::unordered_map<UChar32, std::string> cache;
    static std::unique_ptr<icu::Transliterator> to_latin = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            "Han-Latin; Latin-ASCII; Lower", UTRANS_FORWARD, status));
        // If the transliterator cannot be created, to_latin is null and every character gets an
        // empty pinyin.
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    const auto found = cache.find(character);
    if (found != cache.end()) return found->second;
    std::string pinyin;
    if (to_latin) {
        icu::UnicodeString text(character);
        to_latin->transliterate(text);
        text.toUTF8String(pinyin);
        // A result that is empty or holds anything but a to z is stored as empty, and that empty
        // result is cached like any other.
        bool ascii_letters = !pinyin.empty();
        for (const char c : pinyin) ascii_letters = ascii_letters && c >= 'a' && c <= 'z';
        if (!ascii_letters) pinyin.clear();
    }
    return cache.emplace(character, std::move(pinyin)).first->second;
}

// Surnames whose reading differs from the character's everyday one; they count at the start of
// a text, where a roster's names begin.
const std::string* surname_pinyin(UChar32 character) {
    static const std::unordered_map<UChar32, std::string> surnames = {
        {U'曾', "zeng"}, {U'单', "shan"},  {U'区', "ou"},    {U'仇', "qiu"}, {U'解', "xie"},
        {U'朴', "piao"}, {U'查', "zha"},   {U'盖', "ge"},    {U'乐', "yue"}, {U'覃', "qin"},
        {U'翟', "zhai"}, {U'缪', "miao"},  {U'尉', "yu"},    {U'员', "yun"}, {U'召', "shao"},
        {U'秘', "bi"},   {U'种', "chong"}, {U'重', "chong"}, {U'繁', "po"},  {U'长', "chang"},
    };
    const auto found = surnames.find(character);
    return found == surnames.end() ? nullptr : &found->second;
}

bool is_han(UChar32 c) {
    // Covers the CJK Unified Ideographs block, Extension A, the supplementary-plane extensions and
    // the compatibility ideographs.
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x20000 && c <= 0x2EBEF) || (c >= 0xF900 && c <= 0xFAFF);
}

}  // namespace

std::string pinyin_initials(std::string_view text, bool initials) {
    std::string result;
    result.reserve(text.size());
    int32_t at = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (at < length) {
        const int32_t start = at;
        UChar32 character;
        // U8_NEXT moves at past one code point. An ill-formed sequence yields a negative
        // character, which is_han rejects, so it is copied through as its raw bytes below.
        U8_NEXT(text.data(), at, length, character);
        const std::string* pinyin = nullptr;
        if (is_han(character)) {
            // The surname table is consulted only for a Han character at byte 0; the same
            // character later in the text takes character_pinyin's reading.
            pinyin = start == 0 ? surname_pinyin(character) : nullptr;
            if (!pinyin) pinyin = &character_pinyin(character);
        }
        if (pinyin && !pinyin->empty())
            result.append(*pinyin, 0, initials ? 1 : std::string::npos);
        else if (character >= 'A' && character <= 'Z')
            result += static_cast<char>(character - 'A' + 'a');
        else
            result.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(at - start)));
    }
    // Trimming applies to the converted result, so spaces at either end of the input are dropped.
    return trimmed(result);
}

record_set open_suggestion_query(database_connection& connection, const std::string& field,
                                 const std::string& current_table) {
    // The field is quoted through bracketed_name, but current_table is joined as given.
    record_set suggestions = connection.query_records("select DISTINCT " + bracketed_name(field) +
                                                      " from " + current_table);
    suggestions.move_to_first_record();
    return suggestions;
}

void update_suggestions(const std::string& box_text, suggestion_list& list, record_set& suggestions,
                        bool initials, std::string& last_text) {
    if (box_text.empty()) {
        list.clear();
        list.set_shown(false);
        return;
    }
    const std::string now = trimmed(box_text);
    // The comparison uses the trimmed text, so adding or removing spaces at either end does not
    // rebuild the list.
    if (now == last_text) return;
    suggestions.move_to_first_record();
    list.set_shown(true);
    list.clear();
    // The typed text is converted once. With initials on, each stored value is converted per row,
    // using the per-character cache.
    const std::string typed = initials ? pinyin_initials(box_text) : box_text;
    for (; !suggestions.record_set_at_end(); suggestions.move_to_next_record()) {
        const std::string_view value = suggestions.record_field_view(1);
        if (initials ? pinyin_initials(value).starts_with(typed) : value.starts_with(typed))
            list.add(std::string(value));
    }
    // A text that matches nothing leaves the list hidden.
    if (list.count() == 0) list.set_shown(false);
    // last_text changes only after a full rebuild, never on the empty-box path above.
    last_text = now;
}
