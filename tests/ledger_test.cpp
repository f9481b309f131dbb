// The forecast ledger: its file (made, refused when it is not one, never
// rewritten), its calls kept as recorded, writers killed or many at once,
// and the calls of a study settled as its price file grows.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "base/errors.h"
#include "ledger/ledger.h"
#include "ledger/ledger_calls.h"

namespace horavant {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparisons of
// databases below depend on.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream closes on return, so the bytes are written out before
// the caller opens the file again.
void WriteBytes(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Runs SQL on the file directly, as another program could; its result code.
int ExecuteSql(const fs::path& file, const std::string& sql) {
    // sqlite3_open creates a missing file, which is how the foreign database below comes to be.
    // The connection is separate from any TLedger, so whatever refuses a statement here has to be
    // stored in the database itself.
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
}

// The same symbol and day give an equal call, which the duplicate check uses; a different day
// changes the peak alone. Day 6 gives 2024-01-16, and days 0 to 21 stay within January.
TLedgerCall MakeCall(const std::string& symbol, int day) {
    TLedgerCall call;
    call.Recorded = "2024-01-05T18:00:00";
    call.Symbol = symbol;
    call.StudyPath = "/studies/" + symbol + ".json";
    call.StudyText = "{\"prices\": \"" + symbol + ".csv\"}";
    call.StudyHash = Sha256Hex(call.StudyText);
    // One pivot has no price and the other has one, so both an empty and a filled optional go
    // through the file.
    call.Pivots = {{"low", "2023-09-20", "low", std::nullopt}, {"last", "2023-12-28", "high", 4793.3}};
    call.Peak = "2024-01-" + std::to_string(10 + day);
    call.First = "2024-01-08";
    call.Last = "2024-01-29";
    call.Score = 6;
    call.Tolerance = 3;
    call.Calendar = "XNYS";
    call.LastBar = "2024-01-05";
    return call;
}

// Gives each test a folder of its own, named by process id and test name, so that test processes
// running side by side do not meet in one ledger.
class LedgerFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("horavant_ledger_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, since the tests
        // count rows and expect ids to start at 1.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path File() const { return dir_ / "ledger.sqlite"; }
    fs::path dir_;
};

TEST_F(LedgerFile, KeepsEveryFieldOfACallAndEachCallOnce) {
    std::vector<TLedgerCall> calls = {MakeCall("ES", 6), MakeCall("NQ", 7)};
    // The same calls go into two separate ledgers, and each numbers its rows from 1. Record writes
    // the row id back into the caller's vector, which is why the vector is not const.
    TLedger(dir_ / "new" / "folder" / "ledger.sqlite").Record(calls);  // its folder made
    TLedger(File()).Record(calls);
    EXPECT_EQ(calls[0].Id, 1);
    EXPECT_EQ(calls[1].Id, 2);

    // NQ with day 7 is in the ledger already and NQ with day 8 is new. The new one gets id 3, so
    // the repeated call used up no number.
    std::vector<TLedgerCall> again = {MakeCall("NQ", 7), MakeCall("NQ", 8)};
    TLedger(File()).Record(again);
    EXPECT_EQ(again[0].Id, 0) << "the same call is not recorded twice";
    EXPECT_EQ(again[1].Id, 3);

    // A ledger opened afresh, so the fields compared below come from the file and not from the
    // object that recorded them.
    const std::vector<TLedgerCall> kept = TLedger(File()).Calls();
    ASSERT_EQ(kept.size(), 3u);
    const TLedgerCall& first = kept[0];
    const TLedgerCall expected = MakeCall("ES", 6);
    EXPECT_EQ(first.Symbol, "ES");
    EXPECT_EQ(first.Recorded, expected.Recorded);
    EXPECT_EQ(first.StudyPath, expected.StudyPath);
    EXPECT_EQ(first.StudyText, expected.StudyText);
    EXPECT_EQ(first.StudyHash, Sha256Hex(expected.StudyText));
    EXPECT_EQ(first.Peak, "2024-01-16");
    EXPECT_EQ(first.First, "2024-01-08");
    EXPECT_EQ(first.Last, "2024-01-29");
    EXPECT_EQ(first.Score, 6);
    EXPECT_EQ(first.Tolerance, 3);
    EXPECT_EQ(first.Calendar, "XNYS");
    EXPECT_EQ(first.LastBar, "2024-01-05");
    EXPECT_EQ(first.Status, TCallStatus::Open);
    ASSERT_EQ(first.Pivots.size(), 2u);
    EXPECT_EQ(first.Pivots[0].Name, "low");
    EXPECT_FALSE(first.Pivots[0].Price);
    EXPECT_EQ(first.Pivots[1].Kind, "high");
    EXPECT_EQ(first.Pivots[1].Price, 4793.3);
    // Calls come back in the order of their ids: the third is NQ with day 8, and 10 + 8 gives the
    // 18th.
    EXPECT_EQ(kept[2].Peak, "2024-01-18");
}

// Call 1 is settled and call 2 stays open, so that each rule can be tried on both kinds: what was
// forecast is fixed from the start, and the outcome can be set once.
TEST_F(LedgerFile, OnlyTheSettlementChangesAndOnlyOnce) {
    std::vector<TLedgerCall> calls = {MakeCall("ES", 6), MakeCall("ES", 7)};
    TLedger ledger(File());
    ledger.Record(calls);
    ledger.Settle({{1, TCallStatus::Hit, "2024-01-12", "2024-02-01T09:00:00"}});
    // A second settlement is passed over without an error; the checks below still find the hit,
    // its turn and the first settlement time.
    ledger.Settle({{1, TCallStatus::Miss, "", "2024-03-01T09:00:00"}});  // settled already: no effect

    TLedgerFilter settled;
    settled.SettledOnly = true;
    const std::vector<TLedgerCall> done = ledger.Calls(settled);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].Status, TCallStatus::Hit);
    EXPECT_EQ(done[0].Turn, "2024-01-12");
    EXPECT_EQ(done[0].Settled, "2024-02-01T09:00:00");
    TLedgerFilter open;
    // Only call 2 is left open, so the two filters split the two calls between them.
    open.Status = TCallStatus::Open;
    EXPECT_EQ(ledger.Calls(open).size(), 1u);

    // Another program writing to the file directly is refused too.
    for (const char* sql : {"UPDATE calls SET score = 99 WHERE id = 2", "UPDATE calls SET peak = '2024-01-30'",
                            "DELETE FROM calls WHERE id = 2", "UPDATE calls SET status = 'open' WHERE id = 1",
                            "UPDATE calls SET status = 'miss', settled = 'x' WHERE id = 1",
                            "UPDATE call_pivots SET price = 1", "DELETE FROM call_pivots"})
        EXPECT_NE(ExecuteSql(File(), sql), SQLITE_OK) << sql;
    // Settling an open call is the one change let through. It also shows that the statements above
    // failed because of what they change, not because the file could not be written or a column
    // was misnamed.
    EXPECT_EQ(ExecuteSql(File(), "UPDATE calls SET status = 'miss', settled = 'now' WHERE id = 2"), SQLITE_OK);
    // Read back to see that the refused statements left nothing behind: the score is still 6, the
    // peak still 10 + 7, and both pivots are there.
    const std::vector<TLedgerCall> after = ledger.Calls();
    EXPECT_EQ(after[0].Score, 6);
    EXPECT_EQ(after[1].Peak, "2024-01-17");
    EXPECT_EQ(after[1].Pivots.size(), 2u);
}

// Each case is written out as bytes, opened as a ledger and compared with the same bytes
// afterwards, so a refusal that altered the file on the way would show.
TEST_F(LedgerFile, AFileThatIsNotALedgerIsRefusedAndLeftAsItIs) {
    std::vector<TLedgerCall> calls = {MakeCall("ES", 6)};
    TLedger(File()).Record(calls);
    // The TLedger above was a temporary, gone at the end of its statement, so the file is read
    // with no ledger object open on it.
    const std::string ledger = ReadBytes(File());

    struct TCase {
        const char* name;
        std::string bytes;
        // A fragment of the error text that tells this reason for refusal from the other three.
        const char* message;
    };
    const fs::path foreign = dir_ / "foreign.sqlite";
    // A sound SQLite database with a table of its own, so the refusal has to come from its content
    // and not from its format.
    ExecuteSql(foreign, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')");
    const fs::path newer = dir_ / "newer.sqlite";
    fs::copy_file(File(), newer);
    // SQLite keeps user_version in the file for applications to use. The copy is otherwise a good
    // ledger, so this number alone must cause the refusal.
    ExecuteSql(newer, "PRAGMA user_version = 99");
    // The ledger cut in half keeps its beginning, where SQLite's file header stands. It is
    // therefore reported as damaged and not as some other kind of file.
    const TCase cases[] = {
        {"a price file", "Date,Close\n2024-01-02,10\n", "not an SQLite database"},
        {"another program's database", ReadBytes(foreign), "not a Horavant ledger"},
        {"a ledger cut short", ledger.substr(0, ledger.size() / 2), "damaged"},
        {"a ledger of a newer version", ReadBytes(newer), "newer Horavant"},
    };
    for (const TCase& c : cases) {
        const fs::path file = dir_ / "case.sqlite";
        WriteBytes(file, c.bytes);
        try {
            TLedger opened(file);
            // Reached only if the constructor did not throw.
            ADD_FAILURE() << c.name << " was opened";
        } catch (const EConvertError& e) {
            // The message has to name the file as well as the reason, so that a user can tell
            // which path was wrong.
            EXPECT_NE(e.Message().find(file.string()), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << c.name << ": " << e.Message();
        }
        EXPECT_EQ(ReadBytes(file), c.bytes) << c.name << " was changed";
        fs::remove(file);
    }
}

// A writer recording batches of calls, killed at a random moment, many
// times over: the ledger opens whole each time and holds every batch the
// writer had committed, and only whole batches.
TEST_F(LedgerFile, AWriterKilledAtAnyMomentLeavesEveryCommittedCall) {
    // The ten calls of a batch differ in their day, and batches differ in their symbol. Were two
    // calls equal, the second would be dropped as a duplicate and the count would no longer be a
    // multiple of ten.
    constexpr int kBatch = 10;
    // The fixed seed repeats the same delays in each run; where in its work the writer is caught
    // still depends on the machine.
    std::mt19937 random(20240105);
    int64_t committed = 0;
    for (int round = 0; round < 25; ++round) {
        // The writer reports through this pipe how many calls the ledger holds. What it has
        // written stays readable after it is killed.
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            try {
                TLedger ledger(File());
                for (int batch = 0;; ++batch) {
                    std::vector<TLedgerCall> calls;
                    for (int i = 0; i < kBatch; ++i)
                        calls.push_back(MakeCall("R" + std::to_string(round) + "B" + std::to_string(batch), i));
                    ledger.Record(calls);
                    // Counted after Record has returned, so a total found in the pipe stands for
                    // committed calls, those of earlier rounds included.
                    const int64_t total = static_cast<int64_t>(ledger.Calls().size());
                    // Eight bytes are far below the size up to which a pipe write is atomic, so
                    // the parent does not see half a number.
                    if (write(pipeEnds[1], &total, sizeof total) != sizeof total) _exit(1);
                }
            } catch (...) {
                // _exit keeps the child from going on into the test runner or into TearDown, which
                // would delete the folder the parent is using. An exit code instead of a signal
                // then fails the WIFSIGNALED check.
                _exit(2);
            }
        }
        // The parent must give up its own write end, or the reading loop below would wait for
        // ever: end of file comes only when no write end is open.
        close(pipeEnds[1]);
        // A delay from 0 to 60 milliseconds, so some writers may die while still creating or
        // opening the ledger and others after many batches.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60'000)(random)));
        kill(child, SIGKILL);
        // Starts from the count of the round before: a writer killed before its first report must
        // still leave all earlier calls. The loop drains the pipe and keeps the last total.
        int64_t total = 0, reported = committed;
        while (read(pipeEnds[0], &total, sizeof total) == sizeof total) reported = total;
        close(pipeEnds[0]);
        int status = 0;
        // Waits until the writer is really gone, so that the ledger is opened below with no other
        // process on it.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        const int64_t kept = static_cast<int64_t>(TLedger(File()).Calls().size());
        // At least, not equal: the kill may fall between the commit and the report. With 30
        // reported, 40 kept is right and 20 is a loss.
        EXPECT_GE(kept, reported) << "round " << round;
        EXPECT_EQ(kept % kBatch, 0) << "a batch was kept in part in round " << round;
        committed = kept;
    }
    // Without this the test would also pass if no writer had ever got as far as a commit.
    EXPECT_GT(committed, 0);
}

// The parent does not create the ledger first, so the writers compete over making the file as well
// as over recording in it.
TEST_F(LedgerFile, FortyWritersAtOnceAllRecord) {
    constexpr int kWriters = 40, kCalls = 5;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                std::vector<TLedgerCall> calls;
                // The symbol carries the writer's number, so all 40 x 5 = 200 calls differ and
                // none is dropped as a duplicate.
                for (int i = 0; i < kCalls; ++i) calls.push_back(MakeCall("W" + std::to_string(w), i));
                // The temporary ledger is destroyed at the end of this statement. That matters
                // because _exit below runs no destructors.
                TLedger(File()).Record(calls);
                _exit(0);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "writer %d: %s\n", w, e.what());
                _exit(1);
            }
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // Each child is waited for before the count, and a writer that threw shows up here through
        // its exit code 1.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(TLedger(File()).Calls().size(), static_cast<std::size_t>(kWriters * kCalls));
}

// A study whose price file ends on 5 January 2024 makes three calls; the
// file then grows. By hand, from the file's strength-5 turns (highs on 12
// and 26 January, lows on 9 January and 21 February) and the XNYS sessions:
// the peak of 16 January has the high of 12 January one session before it;
// that of 30 January the high of 26 January two sessions before; that of 7
// February no turn within three sessions (2 to 12 February).
class LedgerRoundTrip : public LedgerFile {
protected:
    // The base SetUp comes first because it makes the folder the study and its prices are written
    // to. The bars are read once and kept, so a test can let the price file grow day by day.
    void SetUp() override {
        LedgerFile::SetUp();
        std::ifstream in(HORAVANT_DAILY_BARS);
        for (std::string line; std::getline(in, line);) lines_.push_back(line);
        WriteStudy();
        WritePricesThrough("2024-01-05");
    }
    // The study names its prices by the bare file name bars.csv, which WritePricesThrough puts in
    // the same folder; the calls take their symbol, bars, from it.
    void WriteStudy() {
        WriteBytes(dir_ / "study.json", R"({
  "calendar": "XNYS", "tolerance": 3, "minHits": 2, "from": "2024-01-02", "to": "2024-12-31",
  "prices": "bars.csv",
  "pivots": [
    {"name": "Sep 2023 low", "date": "2023-09-20", "kind": "low",
     "cycles": [{"offsets": [30, 45, 60, 90, 120, 144, 180, 270, 360], "unit": "days"},
                {"count": 16, "unit": "days", "squareRoots": true, "base": 30}]},
    {"name": "Jul 2023 high", "date": "2023-07-14", "kind": "high", "cycles": [{"count": 30, "unit": "weeks"}]}
  ]
})");
    }
    // The header and the bars up to and including a day.
    void WritePricesThrough(const std::string& last) {
        std::string text;
        for (const std::string& line : lines_) {
            // The first line is the header and is taken whatever it says, as the text is still
            // empty. After that the first ten characters are an ISO date, which sorts as text in
            // date order; stopping at the first later day needs the bars in ascending order.
            if (!text.empty() && line.substr(0, 10) > last) break;
            text += line + "\n";
        }
        WriteBytes(dir_ / "bars.csv", text);
    }
    std::vector<std::string> lines_;
};

TEST_F(LedgerRoundTrip, CallsAreSettledOnceTheirDayHasPassed) {
    // With no number of sessions given, all three clusters ahead are returned; the next test asks
    // for five sessions and gets one.
    std::vector<TLedgerCall> calls = StudyCalls(dir_ / "study.json", std::nullopt, "2024-01-05T18:00:00");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Symbol, "bars");
    EXPECT_EQ(calls[0].LastBar, "2024-01-05");
    EXPECT_EQ(calls[0].Pivots[0].Date, "2023-09-20");
    EXPECT_EQ(calls[0].Pivots[0].Kind, "low");
    TLedger ledger(File());
    ledger.Record(calls);

    // Settled when the bars reach the peak, three sessions and five more:
    // the peak of 16 January once a bar of 26 January stands.
    struct TStep {
        // The day of the last bar in the price file, and below it the status expected of each call
        // in ledger order.
        const char* last;
        std::vector<std::string> statuses;
    };
    // The days stand around each settling day. For the peak of 30 January, three sessions end on 2
    // February and five more on 9 February, so the call is open on the 8th and settled on the 9th.
    // For 7 February they end on 12 and 20 February.
    const TStep steps[] = {
        {"2024-01-25", {"open", "open", "open"}},
        {"2024-01-26", {"hit", "open", "open"}},
        {"2024-02-08", {"hit", "open", "open"}},
        {"2024-02-09", {"hit", "hit", "open"}},
        {"2024-02-16", {"hit", "hit", "open"}},  // the 19th is Washington's Birthday
        {"2024-02-20", {"hit", "hit", "miss"}},
        {"2024-12-31", {"hit", "hit", "miss"}},
    };
    for (const TStep& step : steps) {
        WritePricesThrough(step.last);
        // ScoreCalls works out the settlements and Settle stores them. The stamp names the step,
        // so the checks after the loop can tell at which step a call was settled and that later
        // steps left it alone.
        const TLedgerScore score = ScoreCalls(ledger.Calls(), std::string("settled at ") + step.last, 250);
        EXPECT_TRUE(score.Warnings.empty());
        ledger.Settle(score.Settlements);
        const std::vector<TLedgerCall> now = ledger.Calls();
        for (std::size_t i = 0; i < now.size(); ++i)
            EXPECT_EQ(CallStatusName(now[i].Status), step.statuses[i]) << "call " << i + 1 << " with bars to " << step.last;
    }
    const std::vector<TLedgerCall> settled = ledger.Calls();
    EXPECT_EQ(settled[0].Turn, "2024-01-12");
    EXPECT_EQ(settled[0].Settled, "settled at 2024-01-26");
    EXPECT_EQ(settled[1].Turn, "2024-01-26");
    // A miss has no turn to name, so the field stays empty.
    EXPECT_EQ(settled[2].Turn, "");

    // Scoring calls that are settled already proposes nothing new, yet they still count towards
    // the hits and the probability.
    const TLedgerScore score = ScoreCalls(settled, "later", 250);
    EXPECT_TRUE(score.Settlements.empty());
    EXPECT_EQ(score.Calls, 3);
    EXPECT_EQ(score.Hits, 2);
    ASSERT_TRUE(score.P);
    EXPECT_GT(*score.P, 0);
    EXPECT_LE(*score.P, 1);
    EXPECT_GT(score.ChanceRate, 0);
    EXPECT_LT(score.ChanceRate, 1);
}

TEST_F(LedgerRoundTrip, TheNextSessionsAheadAndAStudyThatCannotBeRead) {
    // The next five sessions after 5 January: 8 to 12 January; a cluster
    // there is due, the study's later ones are not.
    const std::vector<TLedgerCall> ahead = StudyCalls(dir_ / "study.json", 5, "now");
    ASSERT_EQ(ahead.size(), 1u);
    EXPECT_EQ(ahead[0].First, "2024-01-08");
    EXPECT_EQ(ahead[0].Last, "2024-01-12");
    // A call whose study's price file is gone stays open, with a warning.
    std::vector<TLedgerCall> calls = StudyCalls(dir_ / "study.json", std::nullopt, "now");
    // Removed only after StudyCalls, which needs the bars to find the last one; scoring then looks
    // for the file again and does not find it.
    fs::remove(dir_ / "bars.csv");
    const TLedgerScore score = ScoreCalls(calls, "later", 250);
    EXPECT_TRUE(score.Settlements.empty());
    ASSERT_EQ(score.Warnings.size(), 1u);
    EXPECT_NE(score.Warnings[0].find("bars.csv"), std::string::npos) << score.Warnings[0];
}

}  // namespace
}  // namespace horavant
