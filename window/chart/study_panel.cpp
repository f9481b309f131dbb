#include "study_panel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "cycle_set_dialog.h"
#include "sessions/calendars.h"

namespace horavant::chart {
namespace {

using Json = nlohmann::ordered_json;

Json TextOrNull(const QLineEdit* edit) {
    const std::string text = edit->text().trimmed().toStdString();
    return text.empty() ? Json(nullptr) : Json(text);
}

QString JsonText(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

}  // namespace

TStudyPanel::TStudyPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StudyPanel"));
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    Calendar = new QComboBox(this);
    Calendar->setObjectName(QStringLiteral("StudyCalendar"));
    Calendar->addItem(QStringLiteral("Calendar days"), QString());
    for (std::string_view code : CalendarCodes())
        Calendar->addItem(QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())),
                          QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())));
    Holidays = new QLineEdit(this);
    Holidays->setObjectName(QStringLiteral("StudyHolidays"));
    Holidays->setPlaceholderText(QStringLiteral("none"));
    FirstDay = NewCountingBox(this);
    FirstDay->setObjectName(QStringLiteral("StudyFirstDay"));
    Tolerance = new QSpinBox(this);
    Tolerance->setObjectName(QStringLiteral("StudyTolerance"));
    Tolerance->setRange(0, kMaxStudyTolerance);
    MinHits = new QSpinBox(this);
    MinHits->setObjectName(QStringLiteral("StudyMinHits"));
    MinHits->setRange(1, kMaxStudyMinHits);
    From = new QLineEdit(this);
    From->setObjectName(QStringLiteral("StudyFrom"));
    From->setPlaceholderText(QStringLiteral("YYYY-MM-DD, or from the hits"));
    To = new QLineEdit(this);
    To->setObjectName(QStringLiteral("StudyTo"));
    To->setPlaceholderText(QStringLiteral("YYYY-MM-DD, or from the hits"));
    Prices = new QLineEdit(this);
    Prices->setObjectName(QStringLiteral("StudyPrices"));
    Prices->setPlaceholderText(QStringLiteral("none"));
    form->addRow(QStringLiteral("Calendar"), Calendar);
    form->addRow(QStringLiteral("Holidays"), Holidays);
    form->addRow(QStringLiteral("Counting"), FirstDay);
    form->addRow(QStringLiteral("Tolerance"), Tolerance);
    form->addRow(QStringLiteral("Minimum hits"), MinHits);
    form->addRow(QStringLiteral("From"), From);
    form->addRow(QStringLiteral("To"), To);
    form->addRow(QStringLiteral("Prices"), Prices);

    Pivots = new QPlainTextEdit(this);
    Pivots->setObjectName(QStringLiteral("StudyPivots"));
    Pivots->setLineWrapMode(QPlainTextEdit::NoWrap);
    Pivots->setTabChangesFocus(true);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(11);
    Pivots->setFont(mono);
    // An empty study: its defaults, and no pivot yet.
    Pivots->setPlainText(QStringLiteral("[]"));
    Tolerance->setValue(kDefaultStudyTolerance);
    MinHits->setValue(kDefaultStudyMinHits);
    Recompute = new QPushButton(QStringLiteral("&Recompute"), this);
    Recompute->setObjectName(QStringLiteral("StudyRecompute"));
    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("StudySummary"));
    Summary->setWordWrap(true);
    Summary->setTextFormat(Qt::PlainText);

    CycleSet = new TCycleSetForm(this);
    // Beside the window's menus the form's fields are reached by Tab: their
    // mnemonics are the dialog's, where nothing else answers to Alt.
    for (QAbstractButton* button : CycleSet->findChildren<QAbstractButton*>())
        button->setText(QString(button->text()).remove(QLatin1Char('&')));
    for (QLabel* label : CycleSet->findChildren<QLabel*>())
        label->setText(QString(label->text()).remove(QLatin1Char('&')));
    ApplyToLayer = new QPushButton(QStringLiteral("A&pply to the Selected Layer"), this);
    ApplyToLayer->setObjectName(QStringLiteral("StudyApplyToLayer"));
    AddOnChosenBar = new QPushButton(QStringLiteral("Add on the Chosen &Bar"), this);
    AddOnChosenBar->setObjectName(QStringLiteral("StudyAddOnChosenBar"));
    auto* setButtons = new QHBoxLayout;
    setButtons->addWidget(ApplyToLayer);
    setButtons->addWidget(AddOnChosenBar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Pivots and their cycle sets (JSON):"), this));
    layout->addWidget(Pivots, 1);
    layout->addWidget(Recompute);
    layout->addWidget(Summary);
    layout->addWidget(new QLabel(QStringLiteral("A cycle set:"), this));
    layout->addWidget(CycleSet);
    layout->addLayout(setButtons);
    connect(Recompute, &QPushButton::clicked, this, &TStudyPanel::RecomputeAsked);
    connect(ApplyToLayer, &QPushButton::clicked, this, &TStudyPanel::ApplyToLayerAsked);
    connect(AddOnChosenBar, &QPushButton::clicked, this, &TStudyPanel::AddOnChosenBarAsked);
}

void TStudyPanel::ShowStudy(const TStudy& study) {
    const Json document = Json::parse(StudyToJson(study));
    const QString name = JsonText(document["calendar"]);
    int calendar = Calendar->findData(name);
    // A calendar of bars ("bars+XNYS") is no fixed entry: it is kept as the study names it.
    if (calendar < 0 && !name.isEmpty()) {
        Calendar->addItem(name, name);
        calendar = Calendar->count() - 1;
    }
    Calendar->setCurrentIndex(calendar < 0 ? 0 : calendar);
    Holidays->setText(JsonText(document["holidays"]));
    FirstDay->setCurrentIndex(study.FirstDay == TFirstDay::One ? 1 : 0);
    Tolerance->setValue(study.Tolerance);
    MinHits->setValue(study.MinHits);
    From->setText(JsonText(document["from"]));
    To->setText(JsonText(document["to"]));
    Prices->setText(JsonText(document["prices"]));
    Pivots->setPlainText(QString::fromStdString(document["pivots"].dump(2)));
}

void TStudyPanel::ShowSummary(const QString& text) { Summary->setText(text); }

std::string TStudyPanel::DocumentText() const {
    Json fields;
    const QString calendar = Calendar->currentData().toString();
    fields["calendar"] = calendar.isEmpty() ? Json(nullptr) : Json(calendar.toStdString());
    fields["holidays"] = TextOrNull(Holidays);
    fields["firstDay"] = FirstDay->currentData().toInt();
    fields["tolerance"] = Tolerance->value();
    fields["minHits"] = MinHits->value();
    fields["from"] = TextOrNull(From);
    fields["to"] = TextOrNull(To);
    fields["prices"] = TextOrNull(Prices);
    // The pivots' text first, as typed, so that a line number the reader
    // gives is its line in the box; the fields after it.
    std::string rest = fields.dump();
    rest.front() = ',';
    return "{\"pivots\": " + Pivots->toPlainText().toStdString() + "\n" + rest;
}

TStudy TStudyPanel::StudyOfFields(const std::string& fileName, const std::filesystem::path& directory) const {
    return ReadStudyText(DocumentText(), fileName, directory);
}

}  // namespace horavant::chart
