#pragma once
// The shape control `外形框_框选`: a red one-pixel outline on black. With black made see-through,
// only the outline is left: the live video shows inside it and presses there reach the video.

#include <QWidget>

class selection_frame_widget final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int no_colour = -1;
    static constexpr int black = 0;

    explicit selection_frame_widget(QWidget* parent);

    // black: whatever shows black becomes see-through, also after the frame is resized;
    // no_colour: the frame is whole and opaque again.
    void set_transparent_colour(int colour);
    int transparent_colour() const { return transparent_colour_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void apply_transparency();

    int transparent_colour_ = no_colour;
};
