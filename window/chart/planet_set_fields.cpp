#include "planet_set_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

#include "base/errors.h"
#include "base/extended.h"
#include "text/number_text.h"

namespace horavant::chart {

TPlanetSetFields::TPlanetSetFields(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CycleSetPlanetFields"));
    Mode = new QRadioButton(QStringLiteral("A pla&net's degrees"), parent);
    Mode->setObjectName(QStringLiteral("CycleSetPlanetMode"));
    Mode->setAccessibleName(Mode->text());
    Body = new QComboBox(this);
    Body->setObjectName(QStringLiteral("CycleSetPlanet"));
    Body->setAccessibleName(QStringLiteral("Planet"));
    for (int b = 0; b < kBodyCount; ++b) {
        const std::string_view name = BodyName(static_cast<TBody>(b));
        Body->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), b);
    }
    Degrees = new QLineEdit(this);
    Degrees->setObjectName(QStringLiteral("CycleSetDegrees"));
    Degrees->setAccessibleName(QStringLiteral("Degrees"));
    Degrees->setToolTip(QStringLiteral("The degrees of longitude of each cycle, e.g. 90"));
    Heliocentric = new QCheckBox(QStringLiteral("&Heliocentric"), this);
    Heliocentric->setObjectName(QStringLiteral("CycleSetHeliocentric"));
    Heliocentric->setAccessibleName(Heliocentric->text());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Body);
    row->addWidget(Degrees);
    row->addWidget(Heliocentric);
    connect(Mode, &QRadioButton::toggled, this, &TPlanetSetFields::Changed);
    connect(Body, qOverload<int>(&QComboBox::currentIndexChanged), this, &TPlanetSetFields::Changed);
    connect(Degrees, &QLineEdit::textChanged, this, &TPlanetSetFields::Changed);
    connect(Heliocentric, &QCheckBox::toggled, this, &TPlanetSetFields::Changed);
    Show({});
}

void TPlanetSetFields::Show(const TStudyCycleSet& set) {
    const QSignalBlocker blockers[] = {QSignalBlocker(Body), QSignalBlocker(Degrees), QSignalBlocker(Heliocentric)};
    Body->setCurrentIndex(static_cast<int>(set.Planet.value_or(TBody::Sun)));
    Degrees->setText(QString::fromStdString(NumberToText(set.Planet ? set.Degrees : 90.0)));
    Heliocentric->setChecked(set.Heliocentric);
    if (set.Planet) Mode->setChecked(true);
    UpdateState();
}

bool TPlanetSetFields::Chosen() const { return Mode->isChecked(); }

TStudyCycleSet TPlanetSetFields::Set(int32_t count, bool backward) const {
    TStudyCycleSet set;
    set.Planet = static_cast<TBody>(Body->currentData().toInt());
    double degrees = std::nan("");
    try {
        degrees = static_cast<double>(NumberFromText(Degrees->text().trimmed().toStdString()));
    } catch (const EConvertError&) {
        // Not a number: refused below, with the field named.
    }
    if (!(degrees > 0 && degrees <= kMaxPlanetDegrees))
        throw EConvertError("Degrees: \"" + Degrees->text().toStdString() + "\" is not a number above 0 and at most " +
                            NumberToText(kMaxPlanetDegrees));
    set.Degrees = degrees;
    set.Heliocentric = HasHeliocentricLongitude(*set.Planet) && Heliocentric->isChecked();
    set.Count = count;
    set.Backward = backward;
    return set;
}

void TPlanetSetFields::UpdateState() {
    setEnabled(Mode->isChecked());
    // The Sun and the Moon have no heliocentric longitude.
    Heliocentric->setEnabled(HasHeliocentricLongitude(static_cast<TBody>(Body->currentData().toInt())));
}

}  // namespace horavant::chart
