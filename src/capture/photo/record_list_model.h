#pragma once
// The record list's rows behind the list view: texts are converted only for the cells the view
// asks for, so twenty thousand rows fill and scroll at once.

#include <QAbstractTableModel>
#include <cstddef>
#include <string>
#include <vector>

#include "capture/photo/record_list_rules.h"

class record_list_model : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit record_list_model(QObject* parent = nullptr);

    // The column titles, one a list column; a change of columns empties the list.
    void set_columns(const std::vector<std::string>& list_columns);
    // Replaces every row; rows keep their cells even when wider or narrower than the columns.
    void set_rows(std::vector<record_list_row> rows);

    // Rows in their present order; a cell beyond a row's end reads as "".
    const std::vector<record_list_row>& rows() const { return rows_; }
    const std::string& cell(int row, int column) const;
    // One column's texts, row by row in the present order.
    std::vector<std::string> column_texts(int column) const;
    // Puts the rows into the given order (order[i]: the present number of the row to stand at
    // i, every row once); selection and current row follow their rows.
    void reorder(const std::vector<std::size_t>& order);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    std::vector<QString> titles_;
    std::vector<record_list_row> rows_;
};
