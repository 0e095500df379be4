#pragma once
// The result of one query: a cursor over its rows, every value read as its text.

#include <memory>
#include <string>
#include <string_view>

#include "database/table_store.h"

// A handle: copies share one cursor, as copies of an integer handle would. It keeps its rows
// alive, so it stays valid when its connection is re-opened or closed. A default record set is
// closed. Every operation on a closed or empty record set is harmless: it is at its end and
// reads give "".
class record_set {
  public:
    record_set() = default;
    explicit record_set(std::shared_ptr<query_cursor> cursor);

    void move_to_first_record();
    void move_to_next_record();
    // True when there is no current record (past the last one, empty, closed).
    bool record_set_at_end() const;
    // The field's text in the current record; position counted from 1. A name matches without
    // regard to ASCII case, the first field of that name wins; an unknown one gives "".
    std::string read_record_field(int position) const;
    std::string read_record_field(std::string_view field_name) const;
    // The same text without a copy, valid until the record set moves or reads again.
    std::string_view record_field_view(int position) const;
    // The position of the first field of that name (ASCII case ignored), or 0 when none.
    int field_position(std::string_view field_name) const;
    void close_record_set();

    int field_count() const;
    // Counted from 1, like read_record_field.
    std::string field_name(int position) const;

  private:
    std::shared_ptr<query_cursor> cursor_;
};
