#include "study_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUndoCommand>
#include <QUndoStack>

#include <tuple>

#include "base/errors.h"
#include "base/extended.h"
#include "base/file_input.h"
#include "chart_layer.h"
#include "error_dispatch.h"
#include "results_export.h"
#include "text/regional.h"

namespace horavant::chart {
namespace {

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A study file starts with "{" (after blanks); anything else is read as prices.
bool LooksLikeStudy(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

// The largest file the chart opens whole (a study, or a price file of
// millions of bars).
constexpr std::size_t kMaxChartFileBytes = std::size_t{1} << 30;

// Whether two studies name the same files, read from the same folder.
bool SameInputFiles(const TStudy& a, const TStudy& b) {
    return a.Calendar == b.Calendar && a.Holidays == b.Holidays && a.Prices == b.Prices && a.Directory == b.Directory;
}

}  // namespace

namespace {

// A file named as typed (a bare name too) is taken from the working folder.
QString AbsolutePath(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

}  // namespace

// One step of the undo stack: the state before and after, each with what it
// computed, so that undo and redo compute nothing.
class TStudyDocument::TCommand : public QUndoCommand {
public:
    TCommand(const QString& text, TStudyDocument& document, TState before, TState after)
        : QUndoCommand(text), document_(document), before_(std::move(before)), after_(std::move(after)) {}
    void undo() override { document_.Apply(before_); }
    void redo() override { document_.Apply(after_); }

private:
    TStudyDocument& document_;
    TState before_, after_;
};

TStudyDocument::TStudyDocument(QObject* parent) : QObject(parent), undo_(new QUndoStack(this)) {
    state_.Computed = std::make_shared<TComputedStudy>(TComputedStudy{std::nullopt, std::make_shared<TStudyInputs>(), {}, false});
    connect(undo_, &QUndoStack::cleanChanged, this, &TStudyDocument::TitleChanged);
}

TStudyDocument::~TStudyDocument() { disconnect(undo_, nullptr, this, nullptr); }

TStudy TStudyDocument::DocumentOf(const TState& state) const {
    TStudy document = state.Members ? *state.Members : NewStudy();
    if (state.Live) {
        if (CountsOnCalendar(state.Live->Cycles.front().Unit) && document.Calendar.empty()) document.Calendar = liveCalendar_;
        document.Pivots.insert(document.Pivots.begin(), *state.Live);
    }
    return document;
}

TStudy TStudyDocument::Document() const { return DocumentOf(state_); }

const TPivotRule& TStudyDocument::Turns() const { return state_.Members ? state_.Members->Turns : turns_; }

TStudy TStudyDocument::NewStudy() const {
    TStudy study;
    study.FileName = "Study";
    study.Directory = LocalPath(QDir::currentPath());
    // A study begun on the chart's prices names their file, and the order
    // their dates were read in.
    if (prices_) {
        study.Prices = LocalPath(prices_->Path);
        study.DateOrder = prices_->DateOrder;
    }
    study.Turns = turns_;
    return study;
}

bool TStudyDocument::Modified() const { return state_.Members && StudyToJson(*state_.Members) != saved_; }

std::shared_ptr<const TComputedStudy> TStudyDocument::Compute(const TStudy& document, bool readFiles) const {
    auto computed = std::make_shared<TComputedStudy>();
    const TComputedStudy& now = *state_.Computed;
    // The files are read again only when the study names others.
    if (!readFiles && now.InputsFor && SameInputFiles(*now.InputsFor, document)) {
        computed->Inputs = now.Inputs;
        computed->InputsFor = now.InputsFor;
    } else {
        // A study begun on the chart's prices takes the bars already read.
        const bool shownPrices = prices_ && !document.Prices.empty() &&
                                 StudyPath(document, document.Prices) == std::filesystem::path(LocalPath(prices_->Path));
        TStudy calendarOnly = document;
        if (shownPrices) calendarOnly.Prices.clear();
        TStudyInputs inputs = LoadStudyInputs(calendarOnly);
        if (shownPrices) inputs.Prices = prices_->File;
        computed->PricesRead = !shownPrices && inputs.Prices.has_value();
        computed->Inputs = std::make_shared<const TStudyInputs>(std::move(inputs));
        computed->InputsFor = document;
    }
    if (!document.Pivots.empty()) computed->Result = RunStudy(document, *computed->Inputs);
    return computed;
}

void TStudyDocument::TakePrices(const TComputedStudy& computed) {
    if (!computed.PricesRead || !computed.Inputs->Prices || !computed.InputsFor) return;
    const TStudy& study = *computed.InputsFor;
    const QString path = QString::fromStdString(StudyPath(study, study.Prices).string());
    if (prices_ && prices_->Path == path) return;
    prices_ = std::make_shared<const TShownPrices>(TShownPrices{
        *computed.Inputs->Prices, QString::fromStdString(std::filesystem::path(study.Prices).filename().string()),
        AbsolutePath(path), study.DateOrder});
    emit PricesChanged();
}

void TStudyDocument::Apply(TState state) {
    state_ = std::move(state);
    TakePrices(*state_.Computed);
    emit ResultChanged();
    emit TitleChanged();
}

void TStudyDocument::OpenFile(const QString& path, TDayMonthOrder dateOrder) {
    // Read once, then told apart by its content.
    const QString absolute = AbsolutePath(path);
    const std::string local = LocalPath(absolute);
    const std::string text = ReadWholeFile(local, "the file", kMaxChartFileBytes);
    if (LooksLikeStudy(text))
        ShowStudy(ReadStudyText(text, local, std::filesystem::path(local).parent_path()), absolute, dateOrder);
    else
        ShowPrices(ReadPriceText(text, local, CurrentRegionalFormats(), TPriceReadOptions{{}, dateOrder}), absolute,
                   dateOrder);
}

void TStudyDocument::OpenStudy(const QString& path, TDayMonthOrder dateOrder) {
    const QString absolute = AbsolutePath(path);
    ShowStudy(ReadStudyFile(LocalPath(absolute)), absolute, dateOrder);
}

void TStudyDocument::OpenPrices(const QString& path, TDayMonthOrder dateOrder) {
    const QString absolute = AbsolutePath(path);
    ShowPrices(ReadPriceFile(LocalPath(absolute), CurrentRegionalFormats(), TPriceReadOptions{{}, dateOrder}),
               absolute, dateOrder);
}

void TStudyDocument::ShowPrices(TPriceFile file, const QString& path, TDayMonthOrder dateOrder) {
    prices_ = std::make_shared<const TShownPrices>(
        TShownPrices{std::move(file), QFileInfo(path).fileName(), AbsolutePath(path), dateOrder});
    emit PricesChanged();
    // A study begun on the chart, or the live run alone, is scored anew with
    // the back-test of these prices.
    emit ResultChanged();
}

void TStudyDocument::ShowStudy(TStudy study, const QString& path, TDayMonthOrder dateOrder) {
    // Everything is read and computed before anything shown changes; each
    // file the study names is read once, here. Sets without a colour get
    // theirs, the same each time the file is opened.
    AssignLooks(study);
    const std::string opened = StudyToJson(study);
    if (dateOrder != TDayMonthOrder::NotNeeded) study.DateOrder = dateOrder;
    TState state{study, state_.Live, nullptr};
    // Its files are read anew: the same names may be other files by now.
    state.Computed = Compute(DocumentOf(state), true);
    path_ = path.isEmpty() ? QString() : AbsolutePath(path);
    saved_ = opened;
    undo_->clear();
    Apply(std::move(state));
    emit StudyOpened();
}

void TStudyDocument::Change(const QString& what, TStudy members, bool pinLive) {
    // The live run keeps a look no member has.
    TStudy looks = members;
    const bool live = state_.Live && !pinLive;
    if (live) looks.Pivots.insert(looks.Pivots.begin(), *state_.Live);
    AssignLooks(looks);
    if (live) looks.Pivots.erase(looks.Pivots.begin());
    TState after{std::move(looks), live ? state_.Live : std::nullopt, nullptr};
    // Computed first: a change that cannot be computed changes nothing.
    after.Computed = Compute(DocumentOf(after));
    undo_->push(new TCommand(what, *this, state_, std::move(after)));
}

void TStudyDocument::SetLive(std::optional<TStudyPivot> run, const std::string& calendar, std::string note) {
    if (run) {
        // It keeps its look from run to run, and takes one no member has.
        if (state_.Live) {
            TStudyCycleSet& set = run->Cycles.front();
            const TStudyCycleSet& was = state_.Live->Cycles.front();
            set.Color = was.Color;
            set.Style = was.Style;
            set.Visible = was.Visible;
        }
        const TStudy members = state_.Members ? *state_.Members : NewStudy();
        if (CountsOnCalendar(run->Cycles.front().Unit) && !members.Calendar.empty() && members.Calendar != calendar) {
            note = "The Run counts sessions of " + calendar + ", the study those of " + members.Calendar +
                   ": the Run is not a layer of the study";
            run.reset();
        } else {
            TStudy looks = members;
            looks.Pivots.insert(looks.Pivots.begin(), *run);
            AssignLooks(looks);
            run = looks.Pivots.front();
        }
    }
    const std::string calendarWas = liveCalendar_;
    liveCalendar_ = calendar;
    TState state{state_.Members, std::move(run), nullptr};
    try {
        state.Computed = Compute(DocumentOf(state));
    } catch (const Exception& e) {
        // A run the cluster rule cannot take stays out of the study.
        note = "The Run is not a layer of the study: " + e.Message();
        state.Live.reset();
        try {
            state.Computed = Compute(DocumentOf(state));
        } catch (...) {
            liveCalendar_ = calendarWas;
            throw;
        }
    }
    liveNote_ = std::move(note);
    // The undo steps keep the run they were made with.
    Apply(std::move(state));
}

void TStudyDocument::PinLive() {
    if (!state_.Live) return;
    // After the members, oldest first.
    const TStudy members = state_.Members ? *state_.Members : NewStudy();
    Change(QStringLiteral("Pin the Run"), WithRunPinned(members, *state_.Live, {liveCalendar_, members.FirstDay}), true);
}

void TStudyDocument::AddCycleSet(TSerialDateTime date, std::optional<TPivotKind> kind, const TStudyCycleSet& set,
                                 const TSessionCounting& counting) {
    const TStudy members = state_.Members ? *state_.Members : NewStudy();
    Change(QStringLiteral("Add a Cycle Set"), WithCycleSetAdded(members, date, kind, set, counting));
}

void TStudyDocument::SetTurns(const TPivotRule& turns) {
    turns_ = turns;
    if (!state_.Members) {
        emit ResultChanged();
        return;
    }
    if (state_.Members->Turns == turns) return;
    Change(QStringLiteral("Change the Pivot Rule"), WithTurns(*state_.Members, turns));
}

void TStudyDocument::SaveTo(const QString& given) {
    if (!state_.Members && !state_.Live) throw Exception("There is no study to save");
    if (Document().Pivots.empty())
        throw Exception("The study has no pivots, and a study file needs one: draw a cycle set, or undo the removal, "
                        "before saving");
    const QString path = AbsolutePath(given);
    // The live run is saved as a layer of the study: pinned, as a step of
    // its own.
    PinLive();
    // The study's paths are relative to its folder: saved into another one,
    // they are written again so that they name the same files.
    TStudy study = *state_.Members;
    const std::filesystem::path from =
        study.Directory.empty() ? std::filesystem::current_path() : std::filesystem::absolute(study.Directory);
    const std::filesystem::path to = LocalPath(QFileInfo(path).absolutePath());
    // A file named by its full path is written relative to the study's
    // folder when it lies in that folder or below it, as the command line
    // reads it from there.
    for (std::string* name : {&study.Prices, &study.Holidays}) {
        if (name->empty()) continue;
        const bool absolute = std::filesystem::path(*name).is_absolute();
        const std::filesystem::path file = (from / *name).lexically_normal();
        const std::filesystem::path relative = file.lexically_relative(to);
        const bool below = !relative.empty() && *relative.begin() != "..";
        if (absolute && !below) continue;
        *name = relative.empty() ? file.string() : relative.generic_string();
    }
    study.Directory = to;
    study.FileName = QFileInfo(path).fileName().toStdString();
    const std::string json = StudyToJson(study);
    SaveFileWhole(path, [&](TOutputBuffer& out) { out.Append(json); });
    // The same files from the new folder: the inputs stay.
    state_.Members = std::move(study);
    auto computed = std::make_shared<TComputedStudy>(*state_.Computed);
    computed->InputsFor = Document();
    state_.Computed = std::move(computed);
    path_ = path;
    saved_ = json;
    undo_->setClean();
    emit StudySaved();
    emit TitleChanged();
}

}  // namespace horavant::chart
