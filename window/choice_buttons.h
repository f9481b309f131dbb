#pragma once
// Check boxes and radio buttons that answer a click anywhere in their
// rectangle, not only on the box and the caption's text.
#include <QCheckBox>
#include <QRadioButton>

namespace horavant {

class TCheckBox : public QCheckBox {
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class TRadioButton : public QRadioButton {
    Q_OBJECT

public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace horavant
