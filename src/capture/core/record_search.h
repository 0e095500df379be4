#pragma once
// The rules both search boxes share: the record filter, the suggestion query and list, pinyin
// initials and the digit test.

#include <string>
#include <string_view>

#include "database/database_connection.h"

// The where-clause for a search value: "" for "*", else contains (like '%v%'), exact (= 'v') or,
// when exact and numeric and the value is all digits, exact numeric (= v). The value enters only
// as an SQL string literal with every "'" doubled, the field only as a quoted name.
std::string build_record_filter(const std::string& value, const std::string& field, bool exact,
                                bool numeric);

// True when every byte is a digit 0 to 9; the empty text counts as all digits.
bool is_all_digits(std::string_view text);

// The pinyin initials of a text (lower case; other letters lower-cased, every other character
// kept as it is), or its full pinyin when initials is false; trimmed.
std::string pinyin_initials(std::string_view text, bool initials = true);

// "select DISTINCT [field] from current_table" on an open connection, on its first record; the
// table as the list offers it, already quoted.
record_set open_suggestion_query(database_connection& connection, const std::string& field,
                                 const std::string& current_table);

// The list a search box shows its suggestions in.
class suggestion_list {
  public:
    virtual ~suggestion_list() = default;
    virtual void clear() = 0;
    virtual void add(const std::string& value) = 0;
    virtual int count() const = 0;
    virtual void set_shown(bool shown) = 0;
};

// Rebuilds the list for the box text from the suggestion query, matching the typed text or, with
// initials on, its pinyin initials; last_text remembers the trimmed text of the last rebuild.
void update_suggestions(const std::string& box_text, suggestion_list& list, record_set& suggestions,
                        bool initials, std::string& last_text);

// Blanks removed at both ends.
std::string trimmed(std::string_view text);
