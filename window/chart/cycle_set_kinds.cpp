#include "cycle_set_kinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

#include "base/errors.h"
#include "base/serial_date.h"
#include "clusters/set_kinds.h"

namespace horavant::chart {
namespace {

// "1 2 3 5 10" (blanks or commas between): whole years from 1, each once.
std::vector<int32_t> ReadYears(const QString& text) {
    std::vector<int32_t> years;
    const QStringList parts =
        QString(text).replace(QLatin1Char(','), QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        const qlonglong n = part.toLongLong(&ok);
        if (!ok || n < 1 || n >= kLastCalendarYear)
            throw EConvertError("Anniversaries: \"" + part.toStdString() +
                                "\" is not a whole number of years from 1 to " + std::to_string(kLastCalendarYear - 1));
        if (std::find(years.begin(), years.end(), n) != years.end())
            throw EConvertError("Anniversaries: " + part.toStdString() + " is listed twice");
        years.push_back(static_cast<int32_t>(n));
    }
    if (years.empty()) throw EConvertError("Anniversaries: give at least one number of years, e.g. 1 2 3 5 10");
    return years;
}

}  // namespace

TCycleSetKindRows::TCycleSetKindRows(TCycleSetForm& form, QFormLayout& layout) : QObject(&form), form_(form) {
    PresetMode = new QRadioButton(QStringLiteral("Pre&set series"), &form);
    PresetMode->setObjectName(QStringLiteral("CycleSetPresetMode"));
    PresetMode->setAccessibleName(PresetMode->text());
    Preset = new QComboBox(&form);
    Preset->setObjectName(QStringLiteral("CycleSetPreset"));
    Preset->setAccessibleName(QStringLiteral("Preset series"));
    Preset->setToolTip(QStringLiteral("The first \"count\" numbers of the series, in the set's unit"));
    for (const std::string_view name : PresetNames()) {
        const QString text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        Preset->addItem(text, text);
    }
    AnniversariesMode = new QRadioButton(QStringLiteral("Anni&versaries"), &form);
    AnniversariesMode->setObjectName(QStringLiteral("CycleSetAnniversariesMode"));
    AnniversariesMode->setAccessibleName(AnniversariesMode->text());
    Anniversaries = new QLineEdit(&form);
    Anniversaries->setObjectName(QStringLiteral("CycleSetAnniversaries"));
    Anniversaries->setAccessibleName(QStringLiteral("Anniversaries in years"));
    Anniversaries->setPlaceholderText(QStringLiteral("1 2 3 5 10 (years; 29 February falls on 28 February)"));
    layout.addRow(PresetMode, Preset);
    layout.addRow(AnniversariesMode, Anniversaries);
    // A kind chosen anew starts from its usual numbers: the series' length,
    // the classic years.
    connect(PresetMode, &QRadioButton::toggled, this, [this](bool on) {
        if (on) form_.Count->setValue(PresetDefaultCount(Preset->currentData().toString().toStdString()));
        emit Changed();
    });
    connect(AnniversariesMode, &QRadioButton::toggled, this, [this](bool on) {
        if (on && Anniversaries->text().trimmed().isEmpty()) Anniversaries->setText(QStringLiteral("1 2 3 5 10"));
        emit Changed();
    });
    connect(Preset, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        // A series chosen anew starts at its usual length.
        if (PresetMode->isChecked())
            form_.Count->setValue(PresetDefaultCount(Preset->currentData().toString().toStdString()));
        emit Changed();
    });
    connect(Anniversaries, &QLineEdit::textChanged, this, &TCycleSetKindRows::Changed);
}

bool TCycleSetKindRows::Show(const TStudyCycleSet& set) {
    const QSignalBlocker blockers[] = {QSignalBlocker(Preset), QSignalBlocker(Anniversaries),
                                       QSignalBlocker(PresetMode), QSignalBlocker(AnniversariesMode)};
    QStringList years;
    for (const int32_t n : set.Anniversaries) years << QString::number(n);
    Anniversaries->setText(years.join(QLatin1Char(' ')));
    const bool preset = !set.Preset.empty() && set.Offsets == PresetOffsets(set.Preset, set.Count);
    if (preset) Preset->setCurrentIndex(std::max(0, Preset->findData(QString::fromStdString(set.Preset))));
    if (preset) PresetMode->setChecked(true);
    else if (!set.Anniversaries.empty()) AnniversariesMode->setChecked(true);
    return preset || !set.Anniversaries.empty();
}

bool TCycleSetKindRows::Chosen() const { return PresetMode->isChecked() || AnniversariesMode->isChecked(); }

void TCycleSetKindRows::Fill(TCycleSetChoice& choice, int32_t count) const {
    TStudyCycleSet& set = choice.Set;
    if (PresetMode->isChecked()) {
        set.Preset = Preset->currentData().toString().toStdString();
        const int32_t length = PresetLength(set.Preset).value_or(0);
        if (count > length)
            throw EConvertError("Count: " + set.Preset + " has " + std::to_string(length) + " numbers up to " +
                                std::to_string(kMaxStudyCount) + "; " + std::to_string(count) + " is more");
        set.Count = count;
        set.Offsets = PresetOffsets(set.Preset, count);
        return;
    }
    // Anniversaries fall on calendar dates, forward.
    set.Anniversaries = ReadYears(Anniversaries->text());
    set.Unit = TCountUnit::Days;
    set.Backward = false;
    choice.Calendar.clear();
}

void TCycleSetKindRows::UpdateState() const {
    Preset->setEnabled(PresetMode->isChecked());
    Anniversaries->setEnabled(AnniversariesMode->isChecked());
    form_.Unit->setEnabled(!AnniversariesMode->isChecked());
    form_.Backward->setEnabled(!AnniversariesMode->isChecked());
    if (!Chosen()) return;
    for (QWidget* w : std::initializer_list<QWidget*>{form_.Offsets, form_.Step, form_.NaturalSquares,
                                                      form_.SquareOfNine, form_.SquareRoots, form_.Tangent, form_.Base})
        w->setEnabled(false);
    form_.Count->setEnabled(PresetMode->isChecked());
    if (AnniversariesMode->isChecked())
        for (QWidget* w : std::initializer_list<QWidget*>{form_.Other, form_.FirstDay}) w->setEnabled(false);
}

}  // namespace horavant::chart
