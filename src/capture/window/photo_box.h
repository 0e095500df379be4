#pragma once
// The photo box `图片框1`: shows its picture whole and in the picture's own shape, as large as the
// box allows, never stretched to the box.

#include <QLabel>

class photo_box final : public QLabel {
  public:
    explicit photo_box(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
