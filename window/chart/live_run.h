#pragma once
// What the chart asks of the calculator: its current Run, as a pivot of a
// study with one cycle set, and a Run from a start the chart chose.
#include <QObject>
#include <QString>

#include <optional>
#include <string>

#include "clusters/study.h"

namespace horavant {
class TForm1;
}

namespace horavant::chart {

class TLiveRun : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    struct TRun {
        std::optional<TStudyPivot> Pivot;  // none: no Run shown
        std::string Calendar;              // whose sessions it counts ("" none)
        std::string Note;                  // what was cut from it, if anything
    };
    virtual TRun Current() const = 0;
    // Runs again from the date-time text.
    virtual void RunFrom(const QString& start) = 0;

signals:
    // The Run's lines changed (emptied, or filled anew).
    void Changed();
};

// The calculator window's Run.
class TCalculatorRun : public TLiveRun {
    Q_OBJECT

public:
    explicit TCalculatorRun(TForm1& calculator, QObject* parent = nullptr);
    TRun Current() const override;
    void RunFrom(const QString& start) override;

private:
    TForm1& calculator_;
};

}  // namespace horavant::chart
