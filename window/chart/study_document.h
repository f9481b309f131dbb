#pragma once
// The chart's document: the study as read, edited and saved, the live run
// of the calculator beside it, the files the study names as read once, the
// chart's prices, what the study computed and the undo stack. Every change
// is computed once, before anything changes (a change that cannot be
// computed changes nothing), and becomes a step of the undo stack that
// carries its result. Views follow its signals.
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>

#include "clusters/clusters.h"
#include "clusters/study_edits.h"
#include "prices/prices.h"

class QUndoStack;

namespace horavant::chart {

// The chart's prices and the file they came from.
struct TShownPrices {
    TPriceFile File;
    QString Name;  // the file's name, as the chart shows it
    QString Path;  // absolute
    // The day/month order the file was read with when it could not settle
    // its own; a study begun on these prices keeps it.
    TDayMonthOrder DateOrder = TDayMonthOrder::NotNeeded;
};

// What a study computed, with the inputs it was computed from.
struct TComputedStudy {
    std::optional<TStudyResult> Result;  // none for a study without pivots
    std::shared_ptr<const TStudyInputs> Inputs;
    std::optional<TStudy> InputsFor;  // the study the inputs were read for
    bool PricesRead = false;          // its prices were read for it, not the chart's
};

class TStudyDocument : public QObject {
    Q_OBJECT

public:
    explicit TStudyDocument(QObject* parent = nullptr);
    ~TStudyDocument() override;

    // The study's members as read, edited or saved (defaults not filled in;
    // the live run not among them); none before a study is opened or begun.
    const std::optional<TStudy>& Study() const { return state_.Members; }
    // The study as it is scored and saved: the live run's pivot first, then
    // the members. Empty (no pivot) when there is neither.
    TStudy Document() const;
    const std::optional<TStudyResult>& Result() const { return state_.Computed->Result; }
    const TStudyInputs& Inputs() const { return *state_.Computed->Inputs; }
    bool LiveShown() const { return state_.Live.has_value(); }
    // The index of the first member in the document's pivots.
    int LiveOffset() const { return state_.Live ? 1 : 0; }
    // Why the last run is no layer, or what was cut from it ("" none).
    const std::string& LiveNote() const { return liveNote_; }

    // The chart's prices, or null.
    const TPriceFile* Prices() const { return prices_ ? &prices_->File : nullptr; }
    QString PricesName() const { return prices_ ? prices_->Name : QString(); }
    QString PricesPath() const { return prices_ ? prices_->Path : QString(); }

    // The file the study was opened from or saved to (absolute; "" none).
    const QString& Path() const { return path_; }
    bool Modified() const;
    QUndoStack& Undo() const { return *undo_; }

    // The rule of the price file's turns: the study's, or the one a study
    // begun on the chart will have.
    const TPivotRule& Turns() const;

    // Reads a study or a price file, told apart by its content; a study
    // file, a price file. A file that cannot be read changes nothing. A
    // price file's ambiguous dates are read in dateOrder when it is given;
    // without it a file that cannot settle them raises EDateOrderUnsettled.
    void OpenFile(const QString& path, TDayMonthOrder dateOrder = TDayMonthOrder::NotNeeded);
    // dateOrder: the trader's answer for a study's price file that cannot
    // settle its own; the study takes it as a change, to be saved.
    void OpenStudy(const QString& path, TDayMonthOrder dateOrder = TDayMonthOrder::NotNeeded);
    void OpenPrices(const QString& path, TDayMonthOrder dateOrder = TDayMonthOrder::NotNeeded);
    // A study read already (from path, "" for none); its files are read
    // here, once, and the undo history starts anew.
    void ShowStudy(TStudy study, const QString& path, TDayMonthOrder dateOrder = TDayMonthOrder::NotNeeded);
    void ShowPrices(TPriceFile file, const QString& path, TDayMonthOrder dateOrder = TDayMonthOrder::NotNeeded);

    // The study with new members, the live run pinned into them when
    // pinLive: a step of the undo stack named what.
    void Change(const QString& what, TStudy members, bool pinLive = false);
    // An edit of the document as laid out with the live run first: the live
    // run is pinned where it stands.
    void ChangeDocument(const QString& what, TStudy document) { Change(what, std::move(document), true); }
    // The live run: a pivot of its own until it is pinned, counting sessions
    // of calendar when it counts sessions. Not a step of the undo stack. A
    // run the study cannot take stays out, and LiveNote says why.
    void SetLive(std::optional<TStudyPivot> run, const std::string& calendar, std::string note);
    void PinLive();
    // A cycle set on a pivot at a date: joins the member pivot of that date
    // or makes one.
    void AddCycleSet(TSerialDateTime date, std::optional<TPivotKind> kind, const TStudyCycleSet& set,
                     const TSessionCounting& counting);
    // The rule of the turns: an edit of the study when there is one.
    void SetTurns(const TPivotRule& turns);

    // Writes the study (the live run pinned first) to path; its relative
    // paths are written again to name the same files from path's folder.
    // A study without pivots is refused: no file could hold it.
    void SaveTo(const QString& path);

    // An empty study beside the chart's prices, with the chart's rule.
    TStudy NewStudy() const;

signals:
    // The study, the live run or what they computed changed (or none).
    void ResultChanged();
    // Another study was opened.
    void StudyOpened();
    // The study was saved to a file, its paths written from its folder.
    void StudySaved();
    // The chart's prices were replaced.
    void PricesChanged();
    // The name or the saved state changed.
    void TitleChanged();

private:
    struct TState {
        std::optional<TStudy> Members;
        std::optional<TStudyPivot> Live;
        std::shared_ptr<const TComputedStudy> Computed;
    };
    class TCommand;
    TStudy DocumentOf(const TState& state) const;
    // Reads the files the document names unless the inputs are for the
    // same files already (and !readFiles), then runs it.
    std::shared_ptr<const TComputedStudy> Compute(const TStudy& document, bool readFiles = false) const;
    void Apply(TState state);
    void TakePrices(const TComputedStudy& computed);

    TState state_;
    std::string liveCalendar_;
    std::string liveNote_;
    std::shared_ptr<const TShownPrices> prices_;
    TPivotRule turns_;  // of a study begun on the chart
    QString path_;
    std::string saved_;  // the study as last opened or saved
    QUndoStack* undo_;
};

}  // namespace horavant::chart
