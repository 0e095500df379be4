/*
 * Wraps a shared query_cursor, turning the record set's positions counted from 1 into the cursor's
 * columns counted from 0. A null cursor is treated as a closed, empty record set.
 */
#include "database/record_set.h"

#include <utility>

#include "database/ascii_case.h"

record_set::record_set(std::shared_ptr<query_cursor> cursor) : cursor_(std::move(cursor)) {}

void record_set::move_to_first_record() {
    if (cursor_) cursor_->rewind();
}

void record_set::move_to_next_record() {
    // Advances only while on a row, so moving past the end again leaves the cursor untouched.
    if (cursor_ && !cursor_->at_end()) cursor_->advance();
}

bool record_set::record_set_at_end() const { return !cursor_ || cursor_->at_end(); }

std::string record_set::read_record_field(int position) const {
    return std::string(record_field_view(position));
}

std::string record_set::read_record_field(std::string_view field_name) const {
    // An unknown name gives position 0, which record_field_view turns into an empty text.
    return read_record_field(field_position(field_name));
}

std::string_view record_set::record_field_view(int position) const {
    if (!cursor_ || position < 1) return {};
    return cursor_->field_view(position - 1);
}

int record_set::field_position(std::string_view field_name) const {
    if (!cursor_ || field_name.empty()) return 0;
    const std::vector<std::string>& names = cursor_->field_names();
    for (std::size_t column = 0; column < names.size(); ++column)
        if (same_ignoring_ascii_case(names[column], field_name))
            return static_cast<int>(column) + 1;
    return 0;
}

void record_set::close_record_set() {
    if (cursor_) cursor_->close();
}

int record_set::field_count() const { return cursor_ ? cursor_->field_count() : 0; }

std::string record_set::field_name(int position) const {
    // field_count gives 0 without a cursor, so this check also keeps a null cursor_ from being
    // used.
    if (position < 1 || position > field_count()) return {};
    return cursor_->field_names()[static_cast<std::size_t>(position - 1)];
}
