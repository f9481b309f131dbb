#include "ratio_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/errors.h"
#include "base/extended.h"
#include "clusters/clusters.h"
#include "projection/time_ratios.h"
#include "sessions/calendars.h"
#include "text/date_text.h"
#include "text/number_text.h"
#include "text/regional.h"
#include "unit_box.h"

namespace horavant::chart {
namespace {

// "0.382 0.618; 1": each a number as the calculator's boxes read them (the
// regional decimal mark), blanks or semicolons between, and commas too
// where the decimal mark is not one. The rule's own check refuses a ratio
// that is not positive or is listed twice.
std::vector<double> ReadRatios(const QString& text) {
    const bool commaIsMark = CurrentRegionalFormats().DecimalMark == ',';
    const QRegularExpression between(commaIsMark ? QStringLiteral("[\\s;]+") : QStringLiteral("[\\s;,]+"));
    std::vector<double> ratios;
    for (const QString& part : text.split(between, Qt::SkipEmptyParts)) {
        double value = std::numeric_limits<double>::quiet_NaN();
        try {
            value = static_cast<double>(NumberFromText(part.toStdString()));
        } catch (const EConvertError&) {
            // Not a number: refused below, with the field named.
        }
        if (!std::isfinite(value)) throw EConvertError("Ratios: \"" + part.toStdString() + "\" is not a number");
        ratios.push_back(value);
    }
    try {
        CheckTimeRatios(ratios);
    } catch (const EConvertError& e) {
        throw EConvertError("Ratios: " + e.Message());
    }
    return ratios;
}

QString RatiosText(const std::vector<double>& ratios) {
    QStringList parts;
    for (const double r : ratios) parts << QString::fromStdString(NumberToText(r));
    return parts.join(QLatin1Char(' '));
}

}  // namespace

TRatioChoice DefaultRatioChoice() {
    TRatioChoice choice;
    choice.Set.Ratios.assign(std::begin(kDefaultTimeRatios), std::end(kDefaultTimeRatios));
    return choice;
}

std::vector<std::pair<std::string, TSerialDateTime>> RatioPreviewLines(const TRatioChoice& choice,
                                                                       const TRatioPlace& place) {
    // A study of the picked pivots alone, made by the same change that adds
    // the set to the study, and projected by the study's rule.
    TStudy study;
    const std::optional<TRatioPick> c = choice.FromC ? place.C : std::nullopt;
    if (choice.FromC && !c) throw EConvertError("Pick pivot C first: Ctrl+click pivot B, then click C");
    study = WithRatioSetAdded(study, {}, place.A, place.B, c, choice.Set, {choice.Calendar, TFirstDay::Zero});
    TStudyInputs inputs;
    if (!study.Calendar.empty()) inputs.Calendar = CalendarByCode(study.Calendar);
    const TStudyResult result = RunStudy(study, inputs);
    std::vector<const TStudyHit*> hits;
    for (const TStudyHit& hit : result.Hits) hits.push_back(&hit);
    std::sort(hits.begin(), hits.end(), [](auto* a, auto* b) { return a->Cycle < b->Cycle; });
    std::vector<std::pair<std::string, TSerialDateTime>> lines;
    for (const TStudyHit* hit : hits) lines.emplace_back(hit->Label, hit->Value);
    return lines;
}

TRatioSetDialog::TRatioSetDialog(const TRatioChoice& proposal, const TRatioPlace& place, QWidget* parent)
    : QDialog(parent), place_(place), accepted_(proposal) {
    setObjectName(QStringLiteral("RatioSetDialog"));
    setWindowTitle(QStringLiteral("Time Ratios"));
    Name = new QLineEdit(this);
    Name->setObjectName(QStringLiteral("RatioSetName"));
    Name->setAccessibleName(QStringLiteral("Name"));
    Name->setPlaceholderText(QStringLiteral("made from the choices"));
    Name->setText(QString::fromStdString(proposal.Set.Name));
    Ratios = new QLineEdit(RatiosText(proposal.Set.Ratios), this);
    Ratios->setObjectName(QStringLiteral("RatioSetRatios"));
    Ratios->setAccessibleName(QStringLiteral("Ratios"));
    Unit = new QComboBox(this);
    Unit->setObjectName(QStringLiteral("RatioSetUnit"));
    Unit->setAccessibleName(QStringLiteral("Unit"));
    AddUnitItem(*Unit, QStringLiteral("calendar days"), QString(), TCountUnit::Days);
    // A study counts on one calendar: its own once it has one.
    if (!place.StudyCalendar.empty()) AddCalendarUnitItems(*Unit, QString::fromStdString(place.StudyCalendar));
    else
        for (const std::string_view code : CalendarCodes())
            AddCalendarUnitItems(*Unit, QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())));
    Unit->setCurrentIndex(std::max(0, UnitItem(*Unit, proposal.Set.Unit, QString::fromStdString(proposal.Calendar), false)));
    Base = new QComboBox(this);
    Base->setObjectName(QStringLiteral("RatioSetBase"));
    Base->setAccessibleName(QStringLiteral("Laid off from"));
    Base->addItem(QStringLiteral("pivot B: extensions"));
    Base->addItem(QStringLiteral("pivot A: retracements"));
    if (place.C) Base->addItem(QStringLiteral("pivot C: projection"));
    Base->setCurrentIndex(proposal.FromC && place.C ? 2 : proposal.Set.Retrace ? 1 : 0);
    Preview = new QLabel(this);
    Preview->setObjectName(QStringLiteral("RatioSetPreview"));
    Preview->setWordWrap(true);
    Preview->setTextFormat(Qt::PlainText);
    Preview->setMinimumWidth(420);

    auto* picked = new QLabel(this);
    picked->setObjectName(QStringLiteral("RatioSetPivots"));
    picked->setTextFormat(Qt::PlainText);
    QString pivots = QStringLiteral("A: %1\nB: %2").arg(place.AText, place.BText);
    if (place.C) pivots += QStringLiteral("\nC: ") + place.CText;
    picked->setText(pivots);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("N&ame"), Name);
    form->addRow(QStringLiteral("&Ratios"), Ratios);
    form->addRow(QStringLiteral("&Unit"), Unit);
    form->addRow(QStringLiteral("&Laid off from"), Base);
    form->addRow(QStringLiteral("Lines"), Preview);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picked);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(Ratios, &QLineEdit::textChanged, this, &TRatioSetDialog::UpdatePreview);
    connect(Name, &QLineEdit::textChanged, this, &TRatioSetDialog::UpdatePreview);
    for (QComboBox* box : {Unit, Base})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, &TRatioSetDialog::UpdatePreview);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        try {
            const TRatioChoice choice = Choice();
            RatioPreviewLines(choice, place_);  // a set whose lines cannot be drawn is not accepted
            accepted_ = choice;
            accept();
        } catch (const Exception& e) {
            QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.Message()));
        }
    });
    UpdatePreview();
}

TRatioChoice TRatioSetDialog::Choice() const {
    TRatioChoice choice;
    choice.Set.Name = Name->text().trimmed().toStdString();
    choice.Set.Ratios = ReadRatios(Ratios->text());
    choice.Calendar = Unit->currentData().toString().toStdString();
    choice.Set.Unit = CountUnitAt(*Unit, Unit->currentIndex());
    choice.Set.Retrace = Base->currentIndex() == 1;
    choice.FromC = Base->currentIndex() == 2;
    return choice;
}

void TRatioSetDialog::UpdatePreview() {
    QString text;
    try {
        const auto lines = RatioPreviewLines(Choice(), place_);
        QStringList parts;
        for (const auto& [ratio, value] : lines)
            parts << QStringLiteral("%1: %2").arg(QString::fromStdString(ratio),
                                                  QString::fromStdString(DateTimeToText(value)));
        text = parts.join(QStringLiteral("; "));
    } catch (const Exception& e) {
        text = QString::fromStdString(e.Message());
    }
    Preview->setText(text);
}

std::optional<TRatioChoice> AskRatioSet(QWidget* parent, const TRatioChoice& proposal, const TRatioPlace& place) {
    TRatioSetDialog dialog(proposal, place, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Accepted();
}

}  // namespace horavant::chart
