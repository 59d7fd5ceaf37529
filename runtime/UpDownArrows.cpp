/*
 * Arrow pair: a plain QWidget holds two auto-repeating tool buttons that split its height, and
 * each button's clicked signal is forwarded through RuntimeDispatch to the Up or Down event.
 * PressUp and PressDown go through the same signal, so programmatic presses raise the same events
 * as clicks.
 */
#include "runtime/UpDownArrows.h"

#include <QResizeEvent>
#include <QToolButton>
#include <QWidget>

#include "runtime/Dispatch.h"
#include "runtime/PropertyValue.h"
#include "runtime/Window.h"

namespace {
class ArrowsWidget : public QWidget {
 public:
  explicit ArrowsWidget(QWidget* parent)
      : QWidget(parent), up(new QToolButton(this)), down(new QToolButton(this)) {
    // The buttons never take focus, so clicking an arrow leaves the keyboard focus where it was.
    for (auto [button, arrow] : {std::pair{up, Qt::UpArrow}, std::pair{down, Qt::DownArrow}}) {
      button->setArrowType(arrow);
      button->setAutoRepeat(true);
      button->setFocusPolicy(Qt::NoFocus);
    }
    setFocusPolicy(Qt::NoFocus);
  }
  QToolButton* up;
  QToolButton* down;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    // Odd heights give the extra pixel to the lower arrow: a height of 21 gives up 10 pixels and
    // down 11.
    const int half = event->size().height() / 2;
    up->setGeometry(0, 0, event->size().width(), half);
    down->setGeometry(0, half, event->size().width(), event->size().height() - half);
  }
};

// Valid only for an UpDownArrows, whose constructor passed an ArrowsWidget.
ArrowsWidget* arrows(const RectControl& control) {
  return static_cast<ArrowsWidget*>(control.widget());
}
}  // namespace

UpDownArrows::UpDownArrows(Window& window)
    : RectControl(window, new ArrowsWidget(window.content())) {
  QObject::connect(arrows(*this)->up, &QToolButton::clicked,
                   [this] { RuntimeDispatch([this] { Up.Raise(*this); }); });
  QObject::connect(arrows(*this)->down, &QToolButton::clicked,
                   [this] { RuntimeDispatch([this] { Down.Raise(*this); }); });
}

void UpDownArrows::PressUp() {
  arrows(*this)->up->click();
}

void UpDownArrows::PressDown() {
  arrows(*this)->down->click();
}

bool UpDownArrows::SetProperty(std::string_view name, const Variant& value) {
  if (name == "AcceptFocus") {
    // Window's tab order admits only widgets whose policy includes Qt::TabFocus, so with
    // AcceptFocus False the control is also left out of tabbing.
    arrows(*this)->setFocusPolicy(propertyBoolean(value) ? Qt::StrongFocus : Qt::NoFocus);
    return true;
  }
  return RectControl::SetProperty(name, value);
}
