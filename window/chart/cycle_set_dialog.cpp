#include "cycle_set_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <sstream>

#include <cmath>
#include <limits>

#include "base/errors.h"
#include "base/extended.h"
#include "clusters/clusters.h"
#include "cycle_set_kinds.h"
#include "cycle_set_templates.h"
#include "planet_set_fields.h"
#include "projection/increments.h"
#include "sessions/calendars.h"
#include "sessions/trading_time.h"
#include "text/date_text.h"
#include "text/number_text.h"
#include "unit_box.h"

namespace horavant::chart {
namespace {


// The unit box: the calculator's six increments in its order (the data of
// each its index), then for each calendar its units (unit_box.h).
constexpr const char* kIncrementTexts[] = {"minutes", "hours", "days", "weeks", "months", "other (days each)"};

// A whole list "30 45 60" (blanks or commas between), each 1 to the study's
// limit and listed once.
std::vector<int32_t> ReadOffsets(const QString& text) {
    std::vector<int32_t> offsets;
    const QStringList parts = QString(text).replace(QLatin1Char(','), QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        const qlonglong n = part.toLongLong(&ok);
        if (!ok || n < 1 || n > kMaxStudyCount)
            throw EConvertError("Offsets: \"" + part.toStdString() + "\" is not a whole number from 1 to " +
                                std::to_string(kMaxStudyCount));
        if (std::find(offsets.begin(), offsets.end(), n) != offsets.end())
            throw EConvertError("Offsets: " + part.toStdString() + " is listed twice");
        offsets.push_back(static_cast<int32_t>(n));
    }
    if (offsets.empty()) throw EConvertError("Offsets: give at least one, e.g. 30 45 60 90");
    return offsets;
}

// A number of the form's own, written and read as the calculator's number
// boxes are: with the regional decimal mark ("365,2422" under de_DE).
double ReadNumber(const QString& text, const char* field) {
    double value = 0;
    try {
        value = static_cast<double>(NumberFromText(text.trimmed().toStdString()));
    } catch (const EConvertError&) {
        value = std::numeric_limits<double>::quiet_NaN();
    }
    if (!std::isfinite(value)) throw EConvertError(std::string(field) + ": \"" + text.toStdString() + "\" is not a number");
    return value;
}

QString NumberText(double value) { return QString::fromStdString(NumberToText(value)); }

QString OffsetsText(const std::vector<int32_t>& offsets) {
    QStringList parts;
    for (const int32_t n : offsets) parts << QString::number(n);
    return parts.join(QLatin1Char(' '));
}

}  // namespace


QComboBox* NewCountingBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->addItem(QStringLiteral("Day 0 (the pivot is day 0)"), 0);
    box->addItem(QStringLiteral("Day 1 (the pivot is day 1)"), 1);
    return box;
}

std::optional<TCycleSetChoice> AskCycleSet(QWidget* parent, const TCycleSetChoice& proposal,
                                           const TCycleSetPlace& place) {
    TCycleSetDialog dialog(proposal, place, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Accepted();
}

int32_t DistanceInUnit(const TCycleSetChoice& choice, TSerialDateTime start, TSerialDateTime end) {
    const TStudyCycleSet& set = choice.Set;
    double units = 0;
    if (set.Unit == TCountUnit::Sessions) {
        const TTradingCalendar calendar = CalendarByCode(choice.Calendar);
        units = static_cast<double>(CountSessions(calendar, start, end, TFirstDay::Zero));
    } else if (const std::optional<TTradingUnit> trading = TradingUnitOf(set.Unit)) {
        const TTradingCalendar calendar = CalendarByCode(choice.Calendar);
        units = TradingTimeBetween(TTradingTime(calendar), start, end, *trading);
    } else {
        const TIncrementUnit increment = *IncrementOf(set.Unit);
        const double length = increment == TIncrementUnit::Other ? set.Other : IncrementDays(increment, {});
        units = (end - start) / length;
    }
    return static_cast<int32_t>(std::clamp(std::lround(std::fabs(units)), 1L, static_cast<long>(kMaxStudyCount)));
}

TCycleSetForm::TCycleSetForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CycleSetForm"));
    auto named = [](QWidget* widget, const char* name, const QString& accessible) {
        widget->setObjectName(QString::fromLatin1(name));
        widget->setAccessibleName(accessible);
        return widget;
    };
    Name = new QLineEdit(this);
    named(Name, "CycleSetName", QStringLiteral("Name"));
    Name->setPlaceholderText(QStringLiteral("made from the choices"));
    OffsetsMode = new QRadioButton(QStringLiteral("&List of offsets"), this);
    named(OffsetsMode, "CycleSetOffsetsMode", OffsetsMode->text());
    Offsets = new QLineEdit(this);
    named(Offsets, "CycleSetOffsets", QStringLiteral("Offsets"));
    Offsets->setPlaceholderText(QStringLiteral("30 45 60 90 120 144 180 270 360"));
    CountMode = new QRadioButton(QStringLiteral("&Cycles 1 to count"), this);
    named(CountMode, "CycleSetCountMode", CountMode->text());
    Count = new QSpinBox(this);
    named(Count, "CycleSetCount", QStringLiteral("Count"));
    Count->setRange(1, kMaxStudyCount);
    Step = new QSpinBox(this);
    named(Step, "CycleSetStep", QStringLiteral("Step"));
    Step->setRange(1, kMaxStudyCount);
    Step->setToolTip(QStringLiteral("Equal steps of this many units; a drag on the chart proposes its length"));
    NaturalSquares = new QCheckBox(QStringLiteral("Natural s&quares"), this);
    named(NaturalSquares, "CycleSetNaturalSquares", NaturalSquares->text());
    SquareOfNine = new QCheckBox(QStringLiteral("Square of &nine"), this);
    named(SquareOfNine, "CycleSetSquareOfNine", SquareOfNine->text());
    SquareRoots = new QCheckBox(QStringLiteral("Square &roots"), this);
    named(SquareRoots, "CycleSetSquareRoots", SquareRoots->text());
    Tangent = new QCheckBox(QStringLiteral("&Tangent"), this);
    named(Tangent, "CycleSetTangent", Tangent->text());
    Base = new QLineEdit(this);
    named(Base, "CycleSetBase", QStringLiteral("Base"));
    Unit = new QComboBox(this);
    named(Unit, "CycleSetUnit", QStringLiteral("Unit"));
    for (int i = 0; i < static_cast<int>(std::size(kIncrementTexts)); ++i)
        AddUnitItem(*Unit, QString::fromLatin1(kIncrementTexts[i]), i, CountUnitOf(static_cast<TIncrementUnit>(i)));
    for (const std::string_view code : CalendarCodes())
        AddCalendarUnitItems(*Unit, QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())));
    Other = new QLineEdit(this);
    named(Other, "CycleSetOther", QStringLiteral("Days of other"));
    FirstDay = NewCountingBox(this);
    named(FirstDay, "CycleSetFirstDay", QStringLiteral("Counting"));
    Backward = new QCheckBox(QStringLiteral("Count &backward"), this);
    named(Backward, "CycleSetBackward", Backward->text());
    Preview = new QLabel(this);
    Preview->setObjectName(QStringLiteral("CycleSetPreview"));
    Preview->setWordWrap(true);
    Preview->setTextFormat(Qt::PlainText);

    auto* modes = new QHBoxLayout;
    for (QCheckBox* box : {NaturalSquares, SquareOfNine, SquareRoots, Tangent}) modes->addWidget(box);
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("N&ame"), Name);
    form->addRow(OffsetsMode, Offsets);
    form->addRow(CountMode, Count);
    Kinds = new TCycleSetKindRows(*this, *form);
    connect(Kinds, &TCycleSetKindRows::Changed, this, &TCycleSetForm::UpdateState);
    form->addRow(QStringLiteral("Ste&p"), Step);
    form->addRow(QStringLiteral("Modes"), modes);
    form->addRow(QStringLiteral("Bas&e"), Base);
    form->addRow(QStringLiteral("&Unit"), Unit);
    form->addRow(QStringLiteral("Days of &other"), Other);
    form->addRow(QStringLiteral("Countin&g"), FirstDay);
    form->addRow(QString(), Backward);
    Planet = new TPlanetSetFields(this);
    form->addRow(Planet->Mode, Planet);
    connect(Planet, &TPlanetSetFields::Changed, this, &TCycleSetForm::UpdateState);
    form->addRow(QStringLiteral("Lines"), Preview);

    for (QRadioButton* b : {OffsetsMode, CountMode}) connect(b, &QRadioButton::toggled, this, &TCycleSetForm::UpdateState);
    for (QCheckBox* b : {NaturalSquares, SquareOfNine, SquareRoots, Tangent, Backward})
        connect(b, &QCheckBox::toggled, this, &TCycleSetForm::UpdateState);
    for (QLineEdit* e : {Name, Offsets, Base, Other}) connect(e, &QLineEdit::textChanged, this, &TCycleSetForm::UpdateState);
    for (QSpinBox* b : {Count, Step}) connect(b, qOverload<int>(&QSpinBox::valueChanged), this, &TCycleSetForm::UpdateState);
    connect(FirstDay, qOverload<int>(&QComboBox::currentIndexChanged), this, &TCycleSetForm::UpdateState);
    connect(Unit, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        ProposeStep();
        UpdateState();
    });
    SetChoice({});
}

void TCycleSetForm::SetChoice(const TCycleSetChoice& choice) {
    const TStudyCycleSet& set = choice.Set;
    const QSignalBlocker blockers[] = {QSignalBlocker(Unit), QSignalBlocker(Count), QSignalBlocker(Step)};
    Name->setText(set.Name == CycleSetName(set) ? QString() : QString::fromStdString(set.Name));
    OffsetsMode->setChecked(!set.Offsets.empty());
    CountMode->setChecked(set.Offsets.empty());
    Kinds->Show(set);
    Offsets->setText(OffsetsText(set.Offsets));
    Count->setValue(set.Count);
    Step->setValue(1);
    NaturalSquares->setChecked(set.Options.NaturalSquares);
    SquareOfNine->setChecked(set.Options.SquareOfNine);
    SquareRoots->setChecked(set.Options.SquareRoots);
    Tangent->setChecked(set.Options.Tangent);
    Base->setText(NumberText(set.Base));
    Unit->setCurrentIndex(std::max(UnitItem(*Unit, set.Unit, QString::fromStdString(choice.Calendar), true), 0));
    Other->setText(NumberText(set.Other));
    FirstDay->setCurrentIndex(choice.FirstDay == TFirstDay::One ? 1 : 0);
    Backward->setChecked(set.Backward);
    calendar_ = choice.Calendar;
    Planet->Show(set);
    UpdateState();
}

TCycleSetChoice TCycleSetForm::Choice() const {
    TCycleSetChoice choice;
    TStudyCycleSet& set = choice.Set;
    if (Planet->Chosen()) {
        set = Planet->Set(Count->value(), Backward->isChecked());
        const QString name = Name->text().trimmed();
        set.Name = name.isEmpty() ? CycleSetName(set) : name.toStdString();
        choice.Calendar = calendar_;
        return choice;
    }
    choice = UnitChoice();
    choice.FirstDay = FirstDay->currentIndex() == 1 ? TFirstDay::One : TFirstDay::Zero;
    set.Backward = Backward->isChecked();
    if (Kinds->Chosen()) {
        Kinds->Fill(choice, Count->value());
    } else if (OffsetsMode->isChecked()) {
        set.Offsets = ReadOffsets(Offsets->text());
    } else {
        set.Count = Count->value();
        set.Options.NaturalSquares = NaturalSquares->isChecked();
        set.Options.SquareOfNine = SquareOfNine->isChecked();
        set.Options.SquareRoots = SquareRoots->isChecked();
        set.Options.Tangent = Tangent->isChecked();
        set.Base = ReadNumber(Base->text(), "Base");
        // Equal steps of more than one unit are the list of their multiples.
        const bool equalSteps = !set.Options.NaturalSquares && !set.Options.SquareOfNine &&
                                !set.Options.SquareRoots && !set.Options.Tangent;
        if (equalSteps && Step->value() > 1) {
            const int64_t step = Step->value();
            if (step * set.Count > kMaxStudyCount)
                throw EConvertError("Step: " + std::to_string(step) + " x " + std::to_string(set.Count) +
                                    " cycles pass " + std::to_string(kMaxStudyCount));
            for (int64_t k = 1; k <= set.Count; ++k) set.Offsets.push_back(static_cast<int32_t>(k * step));
        }
    }
    const QString name = Name->text().trimmed();
    set.Name = name.isEmpty() ? CycleSetName(set) : name.toStdString();
    // Equal steps of several units say so, which a list of offsets would not.
    if (name.isEmpty() && CountMode->isChecked() && Step->isEnabled() && Step->value() > 1)
        set.Name = std::to_string(set.Count) + " steps of " + std::to_string(Step->value()) + " " +
                   CountUnitText(set.Unit) + (set.Backward ? ", backward" : "");
    return choice;
}

void TCycleSetForm::SetPlace(const TCycleSetPlace& place) {
    place_ = place;
    ProposeStep();
    UpdateState();
}

TCycleSetChoice TCycleSetForm::UnitChoice() const {
    TCycleSetChoice choice;
    choice.Set.Unit = CountUnitAt(*Unit, Unit->currentIndex());
    if (CountsOnCalendar(choice.Set.Unit)) choice.Calendar = Unit->currentData().toString().toStdString();
    if (choice.Set.Unit == TCountUnit::Other) choice.Set.Other = ReadNumber(Other->text(), "Days of other");
    return choice;
}

void TCycleSetForm::ProposeStep() {
    if (!place_.DragEnd) return;
    try {
        const TCycleSetChoice unitOnly = UnitChoice();
        const QSignalBlocker blocker(Step);
        Step->setValue(DistanceInUnit(unitOnly, place_.Start, *place_.DragEnd));
        CountMode->setChecked(true);
    } catch (const Exception&) {
        // No step in this unit (its Other is not a number, say): the Step box keeps its value.
    }
}

void TCycleSetForm::UpdateState() {
    const bool offsets = OffsetsMode->isChecked();
    Offsets->setEnabled(offsets);
    for (QWidget* w : std::initializer_list<QWidget*>{Count, NaturalSquares, SquareOfNine, SquareRoots, Tangent, Base})
        w->setEnabled(!offsets);
    const bool equalSteps = !NaturalSquares->isChecked() && !SquareOfNine->isChecked() &&
                            !SquareRoots->isChecked() && !Tangent->isChecked();
    Step->setEnabled(!offsets && equalSteps);
    Base->setEnabled(!offsets && (SquareOfNine->isChecked() || SquareRoots->isChecked() || Tangent->isChecked()));
    const TCountUnit unit = CountUnitAt(*Unit, Unit->currentIndex());
    Other->setEnabled(unit == TCountUnit::Other);
    FirstDay->setEnabled(unit == TCountUnit::Sessions);
    Kinds->UpdateState();
    Planet->UpdateState();
    if (Planet->Chosen()) {
        Count->setEnabled(true);
        for (QWidget* w : std::initializer_list<QWidget*>{Step, NaturalSquares, SquareOfNine, SquareRoots, Tangent, Base,
                                                          Unit, Other, FirstDay})
            w->setEnabled(false);
    }
    // The first lines, projected by the cluster rule itself, once there is
    // a pivot to start from.
    QString preview;
    if (place_.PivotText.isEmpty()) {
        Preview->setText(QStringLiteral("(choose a layer or a bar)"));
        emit Changed();
        return;
    }
    try {
        const TCycleSetChoice choice = Choice();
        TStudy study;
        study.Calendar = choice.Calendar;
        study.FirstDay = choice.FirstDay;
        TStudyPivot pivot;
        pivot.Date = place_.Start;
        pivot.Cycles.push_back(choice.Set);
        study.Pivots.push_back(pivot);
        TStudyInputs inputs;
        if (!study.Calendar.empty()) inputs.Calendar = CalendarByCode(study.Calendar);
        const TStudyResult result = RunStudy(study, inputs);
        preview = QString::fromStdString(choice.Set.Name);
        if (!place_.PivotText.isEmpty()) preview += QStringLiteral(", from ") + place_.PivotText;
        std::vector<const TStudyHit*> hits;
        for (const TStudyHit& hit : result.Hits) hits.push_back(&hit);
        std::sort(hits.begin(), hits.end(), [](auto* a, auto* b) { return a->Cycle < b->Cycle; });
        QStringList lines;
        for (std::size_t i = 0; i < hits.size() && i < 6; ++i)
            lines << QStringLiteral("%1: %2").arg(QString::fromStdString(hits[i]->Label),
                                                   QString::fromStdString(DateTimeToText(hits[i]->Value)));
        preview += QStringLiteral(":\n") + lines.join(QStringLiteral("; "));
        if (hits.size() > 6) preview += QStringLiteral(" ... (%1 lines)").arg(hits.size());
    } catch (const Exception& e) {
        preview = QString::fromStdString(e.Message());
    }
    Preview->setText(preview);
    emit Changed();
}

TCycleSetDialog::TCycleSetDialog(const TCycleSetChoice& choice, const TCycleSetPlace& place, QWidget* parent)
    : QDialog(parent), accepted_(choice), place_(place), templates_(LoadCycleSetTemplates(ChartSettings())) {
    setObjectName(QStringLiteral("CycleSetDialog"));
    setWindowTitle(QStringLiteral("Cycle Set"));
    form_ = new TCycleSetForm(this);
    form_->SetChoice(choice);
    form_->SetPlace(place);
    Templates = new QComboBox(this);
    Templates->setObjectName(QStringLiteral("CycleSetTemplates"));
    Templates->setAccessibleName(QStringLiteral("Templates"));
    SaveTemplate = new QPushButton(QStringLiteral("Save as Te&mplate"), this);
    SaveTemplate->setObjectName(QStringLiteral("CycleSetSaveTemplate"));
    ShowTemplates();
    auto* templates = new QHBoxLayout;
    templates->addWidget(Templates, 1);
    templates->addWidget(SaveTemplate);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    if (!place.PivotText.isEmpty()) layout->addWidget(new QLabel(QStringLiteral("From ") + place.PivotText, this));
    layout->addLayout(templates);
    layout->addWidget(form_);
    layout->addWidget(buttons);
    connect(Templates, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index <= 0 || index > static_cast<int>(templates_.size())) return;
        form_->SetChoice(templates_[static_cast<std::size_t>(index - 1)]);
        form_->SetPlace(place_);
    });
    connect(SaveTemplate, &QPushButton::clicked, this, [this] {
        try {
            templates_ = WithTemplate(templates_, form_->Choice());
            SaveCycleSetTemplates(ChartSettings(), templates_);
            ShowTemplates();
        } catch (const Exception& e) {
            QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.Message()));
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        try {
            accepted_ = form_->Choice();
            accept();
        } catch (const Exception& e) {
            QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.Message()));
        }
    });
}

void TCycleSetDialog::ShowTemplates() {
    Templates->clear();
    Templates->addItem(templates_.empty() ? QStringLiteral("(no template of yours yet)")
                                          : QStringLiteral("A template of yours..."));
    for (const TCycleSetChoice& t : templates_) Templates->addItem(QString::fromStdString(t.Set.Name));
}

}  // namespace horavant::chart
