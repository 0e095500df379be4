/*
 * Holds the record list's column titles and rows as UTF-8 text and hands Qt views a QString only
 * for the cell or header asked for. set_columns and set_rows replace content through a model
 * reset, so views drop every index and reread. reorder permutes the rows in place of a sort and
 * carries the views' persistent indexes to the rows' new positions. cell is the single checked way
 * into a row, used by data and column_texts alike.
 */
#include "capture/photo/record_list_model.h"

#include <cstddef>

record_list_model::record_list_model(QObject* parent) : QAbstractTableModel(parent) {}

void record_list_model::set_columns(const std::vector<std::string>& list_columns) {
    beginResetModel();
    titles_.clear();
    for (const std::string& name : list_columns) titles_.push_back(QString::fromStdString(name));
    // New columns may mean different fields, so rows read for the old columns go too; set_rows has
    // to follow.
    rows_.clear();
    endResetModel();
}

void record_list_model::set_rows(std::vector<record_list_row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

const std::string& record_list_model::cell(int row, int column) const {
    // Static, so the reference returned for a missing cell stays valid after the call.
    static const std::string empty;
    // Negative numbers are tested before the casts, where they would turn into huge unsigned
    // values.
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= rows_.size()) return empty;
    const record_list_row& cells = rows_[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                           : empty;
}

std::vector<std::string> record_list_model::column_texts(int column) const {
    std::vector<std::string> texts;
    texts.reserve(rows_.size());
    for (std::size_t row = 0; row < rows_.size(); ++row)
        texts.push_back(cell(static_cast<int>(row), column));
    return texts;
}

void record_list_model::reorder(const std::vector<std::size_t>& order) {
    Q_ASSERT(order.size() == rows_.size());
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<record_list_row> reordered;
    reordered.reserve(rows_.size());
    // Maps each old row number to its new one: with order {2, 0, 1}, new_row[2] = 0, new_row[0] =
    // 1 and new_row[1] = 2.
    std::vector<int> new_row(rows_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Each old row is moved out exactly once, as the order must name every row once.
        reordered.push_back(std::move(rows_[order[i]]));
        new_row[order[i]] = static_cast<int>(i);
    }
    rows_ = std::move(reordered);
    // Persistent indexes still carry the old row numbers, so new_row translates them; columns keep
    // their place.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.push_back(
            this->index(new_row[static_cast<std::size_t>(index.row())], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int record_list_model::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows and columns.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int record_list_model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
}

QVariant record_list_model::data(const QModelIndex& index, int role) const {
    // Only display text is served; other roles get an empty QVariant and the view's defaults.
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return QString::fromStdString(cell(index.row(), index.column()));
}

QVariant record_list_model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        static_cast<std::size_t>(section) >= titles_.size())
        return {};
    return titles_[static_cast<std::size_t>(section)];
}
