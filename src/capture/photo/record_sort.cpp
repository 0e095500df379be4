#include "capture/photo/record_sort.h"

#include <unicode/coll.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <numeric>

#include "platform/text_number.h"

namespace {

constexpr double first_ole_date = -657434.0;  // 0100-01-01
constexpr double last_ole_date = 2958465.0;   // 9999-12-31 at midnight

// A clamped OLE date on a straight time line: before 1899-12-30 the fraction counts forward
// from the day's midnight, so -1.25 (29 December, 6 o'clock) lies at -0.75.
double date_time_position(double ole_date) {
    double value = std::clamp(ole_date, first_ole_date, last_ole_date);
    if (value < 0) {
        const double whole = std::trunc(value);
        value = whole - (value - whole);
    }
    return value;
}

template <typename T>
int three_way(T first, T second) {
    return first < second ? -1 : (second < first ? 1 : 0);
}

// The order of the operator's Chinese locale: digits, Latin, other scripts, then Han by pinyin;
// case-sensitive.
const icu::Collator* text_collator() {
    thread_local const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(
            icu::Collator::createInstance(icu::Locale("zh"), status));
        const int32_t scripts[] = {USCRIPT_LATIN, UCOL_REORDER_CODE_OTHERS, USCRIPT_HAN};
        if (U_SUCCESS(status)) made->setReorderCodes(scripts, std::size(scripts), status);
        if (U_FAILURE(status)) made.reset();
        if (made) made->setStrength(icu::Collator::TERTIARY);
        return made;
    }();
    return collator.get();
}

int collate(const icu::Collator& collator, std::string_view first, std::string_view second) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = collator.compareUTF8(
        icu::StringPiece(first.data(), static_cast<int32_t>(first.size())),
        icu::StringPiece(second.data(), static_cast<int32_t>(second.size())), status);
    return U_FAILURE(status) ? three_way(first, second) : result;
}

constexpr std::string_view word_marks = "-'";

std::string without_word_marks(std::string_view text) {
    std::string bare;
    for (const char c : text)
        if (word_marks.find(c) == std::string_view::npos) bare += c;
    return bare;
}

// Reads the digits of one date or time part; false unless 1 to max_digits digits stand there.
bool read_part(std::string_view text, size_t& at, size_t max_digits, int& value) {
    const size_t start = at;
    while (at < text.size() && at - start < max_digits && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == start) return false;
    std::from_chars(text.data() + start, text.data() + at, value);
    return true;
}

bool read_separator(std::string_view text, size_t& at, std::string_view separators) {
    if (at >= text.size() || separators.find(text[at]) == std::string_view::npos) return false;
    ++at;
    return true;
}

// Days from 1970-01-01 in the proleptic Gregorian calendar (Howard Hinnant's algorithm).
long long days_from_civil(long long year, unsigned month, unsigned day) {
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned year_of_era = static_cast<unsigned>(year - era * 400);
    const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + static_cast<long long>(day_of_era) - 719468;
}

bool is_valid_day(int year, int month, int day) {
    static constexpr int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > month_days[month - 1]) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day <= 28 || leap;
}

// "H:MM" or "H:MM:SS" from at to the end of the text: the fraction of a day.
bool read_time_of_day(std::string_view text, size_t at, double& fraction) {
    int hour = 0, minute = 0, second = 0;
    if (!read_part(text, at, 2, hour) || !read_separator(text, at, ":") ||
        !read_part(text, at, 2, minute))
        return false;
    if (read_separator(text, at, ":") && !read_part(text, at, 2, second)) return false;
    if (at != text.size() || hour > 23 || minute > 59 || second > 59) return false;
    fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

sort_key_type sort_key_type_of(int item_value) {
    return item_value >= 0 && item_value <= 2 ? static_cast<sort_key_type>(item_value)
                                              : sort_key_type::text;
}

int next_sort_toggle(int sort_toggle) { return 1 - (sort_toggle & 1); }

int compare_numbers(std::string_view first, std::string_view second) {
    return three_way(text_number(first), text_number(second));
}

int compare_texts(std::string_view first, std::string_view second) {
    const icu::Collator* collator = text_collator();
    if (!collator) return three_way(first, second);
    // A hyphen or an apostrophe weighs almost nothing, so "co-op" stands by "coop" and "O'Neil"
    // by "ONeil": texts equal without them are told apart by them only. Blanks and other marks
    // keep their weight, so no shifted punctuation; a tailoring rule would do it inside the
    // collator, but building the zh tailoring anew takes a tenth of a second and more.
    if (first.find_first_of(word_marks) != std::string_view::npos ||
        second.find_first_of(word_marks) != std::string_view::npos) {
        const int bare = collate(*collator, without_word_marks(first), without_word_marks(second));
        if (bare != 0) return bare;
    }
    return collate(*collator, first, second);
}

int compare_date_times(double first, double second) {
    return three_way(date_time_position(first), date_time_position(second));
}

double text_date_time(std::string_view text) {
    text = trimmed(text);
    size_t at = 0;
    double fraction = 0;
    int year = 0, month = 0, day = 0;
    if (read_part(text, at, 4, year) && read_separator(text, at, "-/") &&
        read_part(text, at, 2, month) && read_separator(text, at, "-/") &&
        read_part(text, at, 2, day)) {
        if (!is_valid_day(year, month, day)) return 0;
        if (at != text.size() &&
            !(read_separator(text, at, " ") && read_time_of_day(text, at, fraction)))
            return 0;
        const long long days = days_from_civil(year, month, day) - days_from_civil(1899, 12, 30);
        // Before 1899-12-30 the day is negative and its time still counts forward.
        return days < 0 ? days - fraction : days + fraction;
    }
    if (read_time_of_day(text, 0, fraction)) return fraction;
    // Dates outside years 100 to 9999 are shown as their number.
    double number = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || read.ec != std::errc() || read.ptr != text.data() + text.size() ||
        std::isnan(number))
        return 0;
    return number;
}

int compare_sort_keys(std::string_view first, std::string_view second, sort_key_type type,
                      bool ascending) {
    if (!ascending) std::swap(first, second);
    switch (type) {
        case sort_key_type::number:
            return compare_numbers(first, second);
        case sort_key_type::date:
            return compare_date_times(text_date_time(first), text_date_time(second));
        case sort_key_type::text:
            break;
    }
    return compare_texts(first, second);
}

std::vector<std::size_t> sorted_rows(const std::vector<std::string>& column_texts,
                                     sort_key_type type, bool ascending) {
    std::vector<std::size_t> rows(column_texts.size());
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    const auto sort_by = [&](const auto& keys) {
        std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
            return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
        });
    };
    // Each text is converted once; comparing the converted keys orders as compare_sort_keys.
    switch (type) {
        case sort_key_type::number: {
            std::vector<int32_t> keys;
            keys.reserve(column_texts.size());
            for (const std::string& text : column_texts) keys.push_back(text_number(text));
            sort_by(keys);
            return rows;
        }
        case sort_key_type::date: {
            std::vector<double> keys;
            keys.reserve(column_texts.size());
            for (const std::string& text : column_texts)
                keys.push_back(date_time_position(text_date_time(text)));
            sort_by(keys);
            return rows;
        }
        case sort_key_type::text:
            break;
    }
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
        return compare_sort_keys(column_texts[a], column_texts[b], sort_key_type::text, ascending) <
               0;
    });
    return rows;
}
