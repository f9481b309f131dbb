#include "events_layer_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "base/extended.h"
#include "clusters/astro_layers.h"
#include "clusters/study.h"
#include "text/date_text.h"
#include "text/number_text.h"

namespace horavant::chart {
namespace {

constexpr int kKindCount = 4;
constexpr const char* kKindTexts[kKindCount] = {"&Ingresses", "&Aspects", "&Stations", "&Lunations"};

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Angles "0 90 180" (blanks between, since the decimal mark may be a comma),
// each written as the calculator's numbers are.
std::vector<double> ReadAngles(const QString& text) {
    std::vector<double> angles;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        double angle = std::nan("");
        try {
            angle = static_cast<double>(NumberFromText(part.toStdString()));
        } catch (const EConvertError&) {
            // Not a number: refused below, with the field named.
        }
        if (!std::isfinite(angle)) throw EConvertError("Angles: \"" + part.toStdString() + "\" is not a number");
        angles.push_back(angle);
    }
    return angles;
}

}  // namespace

std::optional<TEventsLayerChoice> AskEventsLayer(QWidget* parent, const TEventsLayerChoice& proposal,
                                                 const TEventsPlace& place) {
    TEventsLayerDialog dialog(proposal, place, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Accepted();
}

TEventsLayerDialog::TEventsLayerDialog(const TEventsLayerChoice& choice, const TEventsPlace& place, QWidget* parent)
    : QDialog(parent), accepted_(choice), place_(place) {
    setObjectName(QStringLiteral("EventsLayerDialog"));
    setWindowTitle(QStringLiteral("Events Layer"));
    Name = new QLineEdit(this);
    Name->setObjectName(QStringLiteral("EventsLayerName"));
    Name->setAccessibleName(QStringLiteral("Name"));
    Name->setPlaceholderText(QStringLiteral("made from the choices"));
    auto* kinds = new QHBoxLayout;
    for (int k = 0; k < kKindCount; ++k) {
        Kinds[k] = new QCheckBox(QString::fromLatin1(kKindTexts[k]), this);
        Kinds[k]->setObjectName(QStringLiteral("EventsLayerKind_") + Text(AstroKindName(static_cast<TAstroKind>(k))));
        Kinds[k]->setAccessibleName(Kinds[k]->text());
        kinds->addWidget(Kinds[k]);
    }
    auto* bodies = new QGridLayout;
    for (int b = 0; b < kBodyCount; ++b) {
        const QString name = Text(BodyName(static_cast<TBody>(b)));
        Bodies[b] = new QCheckBox(name, this);
        Bodies[b]->setObjectName(QStringLiteral("EventsLayerBody_") + name);
        Bodies[b]->setAccessibleName(name);
        bodies->addWidget(Bodies[b], b / 5, b % 5);
    }
    Angles = new QLineEdit(this);
    Angles->setObjectName(QStringLiteral("EventsLayerAngles"));
    Angles->setAccessibleName(QStringLiteral("Angles"));
    Angles->setPlaceholderText(QStringLiteral("each kind's own (e.g. 0 90 180)"));
    Heliocentric = new QCheckBox(QStringLiteral("&Heliocentric"), this);
    Heliocentric->setObjectName(QStringLiteral("EventsLayerHeliocentric"));
    Heliocentric->setAccessibleName(Heliocentric->text());
    Preview = new QLabel(this);
    Preview->setObjectName(QStringLiteral("EventsLayerPreview"));
    Preview->setWordWrap(true);
    Preview->setTextFormat(Qt::PlainText);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("N&ame"), Name);
    form->addRow(QStringLiteral("Kinds"), kinds);
    form->addRow(QStringLiteral("Bodies"), bodies);
    form->addRow(QStringLiteral("Angl&es"), Angles);
    form->addRow(QString(), Heliocentric);
    form->addRow(QStringLiteral("Events"), Preview);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    for (QCheckBox* box : Kinds) connect(box, &QCheckBox::toggled, this, &TEventsLayerDialog::UpdateState);
    for (QCheckBox* box : Bodies) connect(box, &QCheckBox::toggled, this, &TEventsLayerDialog::UpdateState);
    connect(Heliocentric, &QCheckBox::toggled, this, &TEventsLayerDialog::UpdateState);
    for (QLineEdit* e : {Name, Angles}) connect(e, &QLineEdit::textChanged, this, &TEventsLayerDialog::UpdateState);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        try {
            accepted_ = Choice();
            accept();
        } catch (const Exception& e) {
            QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.Message()));
        }
    });
    SetChoice(choice);
}

void TEventsLayerDialog::SetChoice(const TEventsLayerChoice& choice) {
    const TAstroQuery& query = choice.Query;
    std::vector<QSignalBlocker> blockers;
    for (QCheckBox* box : Kinds) blockers.emplace_back(box);
    for (QCheckBox* box : Bodies) blockers.emplace_back(box);
    blockers.emplace_back(Heliocentric);
    blockers.emplace_back(Angles);
    blockers.emplace_back(Name);
    TStudyCycleSet named;
    named.Events = query;
    Name->setText(choice.Name == CycleSetName(named) ? QString() : QString::fromStdString(choice.Name));
    // No kinds or no bodies asks for all of them (heliocentric: the planets).
    for (int k = 0; k < kKindCount; ++k) {
        const TAstroKind kind = static_cast<TAstroKind>(k);
        const bool chosen = query.Kinds.empty() ? !(query.Heliocentric && kind == TAstroKind::Lunation)
                                                : std::count(query.Kinds.begin(), query.Kinds.end(), kind) > 0;
        Kinds[k]->setChecked(chosen);
    }
    for (int b = 0; b < kBodyCount; ++b) {
        const TBody body = static_cast<TBody>(b);
        const bool chosen = query.Bodies.empty() ? !query.Heliocentric || HasHeliocentricLongitude(body)
                                                 : std::count(query.Bodies.begin(), query.Bodies.end(), body) > 0;
        Bodies[b]->setChecked(chosen);
    }
    QStringList angles;
    for (const double a : query.Angles) angles << QString::fromStdString(NumberToText(a));
    Angles->setText(angles.join(QLatin1Char(' ')));
    Heliocentric->setChecked(query.Heliocentric);
    blockers.clear();
    UpdateState();
}

TEventsLayerChoice TEventsLayerDialog::Choice() const {
    TEventsLayerChoice choice;
    TAstroQuery& query = choice.Query;
    query.Heliocentric = Heliocentric->isChecked();
    for (int k = 0; k < kKindCount; ++k)
        if (Kinds[k]->isEnabled() && Kinds[k]->isChecked()) query.Kinds.push_back(static_cast<TAstroKind>(k));
    for (int b = 0; b < kBodyCount; ++b)
        if (Bodies[b]->isEnabled() && Bodies[b]->isChecked()) query.Bodies.push_back(static_cast<TBody>(b));
    if (query.Kinds.empty()) throw EConvertError("Kinds: choose at least one kind of event");
    if (query.Bodies.empty()) throw EConvertError("Bodies: choose at least one body");
    query.Angles = ReadAngles(Angles->text());
    CheckAstroQuery(query);
    choice.Name = Name->text().trimmed().toStdString();
    return choice;
}

void TEventsLayerDialog::UpdateState() {
    // Seen from the Sun there is no Sun, no Moon and so no lunation.
    const bool helio = Heliocentric->isChecked();
    Kinds[static_cast<int>(TAstroKind::Lunation)]->setEnabled(!helio);
    for (int b = 0; b < kBodyCount; ++b) Bodies[b]->setEnabled(!helio || HasHeliocentricLongitude(static_cast<TBody>(b)));
    QString preview;
    try {
        const TEventsLayerChoice choice = Choice();
        if (!place_.Days) {
            preview = QStringLiteral("(the study has no range and no prices to find events in)");
        } else {
            // The lines the study will count, as the study finds them.
            TStudyCycleSet layer;
            layer.Events = choice.Query;
            const auto [from, to] = *place_.Days;
            const std::vector<TAstroLine> lines = EventLines(layer, from, to, place_.Zone);
            const QString zone = place_.Zone.empty() ? QStringLiteral("UTC") : QString::fromStdString(place_.Zone);
            preview = QStringLiteral("%1 events from %2 to %3 (%4)")
                          .arg(lines.size())
                          .arg(QString::fromStdString(DateTimeToText(from)), QString::fromStdString(DateTimeToText(to)), zone);
            QStringList first;
            for (std::size_t i = 0; i < lines.size() && i < 4; ++i)
                first << QString::fromStdString(lines[i].Label + " " + DateTimeToText(lines[i].Value));
            if (!first.isEmpty()) preview += QStringLiteral(":\n") + first.join(QStringLiteral("; "));
            if (lines.size() > 4) preview += QStringLiteral(" ...");
        }
    } catch (const Exception& e) {
        preview = QString::fromStdString(e.Message());
    }
    Preview->setText(preview);
}

}  // namespace horavant::chart
