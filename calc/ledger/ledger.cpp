#include "ledger/ledger.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include <openssl/evp.h>
#include <sqlite3.h>

#include "base/errors.h"

namespace horavant {
namespace {

// The ledger's mark in the SQLite header ("HRVL"), so that another
// program's database is never taken for one.
constexpr int kApplicationId = 0x4852564C;
// The version of the tables below; a ledger of an older version is brought
// up to it by the migrations, one of a newer one is refused.
constexpr int kSchemaVersion = 1;
// How long a writer waits for another to finish.
constexpr int kBusyTimeoutMs = 30'000;

const char* const kSchemaV1 = R"sql(
CREATE TABLE calls (
    id INTEGER PRIMARY KEY,
    recorded TEXT NOT NULL,
    symbol TEXT NOT NULL,
    study_path TEXT NOT NULL,
    study_text TEXT NOT NULL,
    study_hash TEXT NOT NULL,
    peak TEXT NOT NULL,
    first TEXT NOT NULL,
    last TEXT NOT NULL,
    score INTEGER NOT NULL,
    tolerance INTEGER NOT NULL,
    calendar TEXT NOT NULL,
    last_bar TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'open' CHECK (status IN ('open', 'hit', 'miss')),
    turn TEXT,
    settled TEXT
);
CREATE UNIQUE INDEX calls_once ON calls (study_hash, symbol, peak, first, last, score, last_bar);
CREATE INDEX calls_by_symbol ON calls (symbol);
CREATE TABLE call_pivots (
    call_id INTEGER NOT NULL REFERENCES calls (id),
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    date TEXT NOT NULL,
    kind TEXT NOT NULL,
    price REAL,
    PRIMARY KEY (call_id, position)
);
CREATE TRIGGER calls_kept BEFORE DELETE ON calls
BEGIN SELECT RAISE(ABORT, 'a call of the ledger is never deleted'); END;
CREATE TRIGGER calls_settled_once BEFORE UPDATE ON calls
WHEN OLD.status <> 'open' OR NEW.status = 'open' OR NEW.settled IS NULL
  OR NEW.id IS NOT OLD.id OR NEW.recorded IS NOT OLD.recorded OR NEW.symbol IS NOT OLD.symbol
  OR NEW.study_path IS NOT OLD.study_path OR NEW.study_text IS NOT OLD.study_text
  OR NEW.study_hash IS NOT OLD.study_hash OR NEW.peak IS NOT OLD.peak OR NEW.first IS NOT OLD.first
  OR NEW.last IS NOT OLD.last OR NEW.score IS NOT OLD.score OR NEW.tolerance IS NOT OLD.tolerance
  OR NEW.calendar IS NOT OLD.calendar OR NEW.last_bar IS NOT OLD.last_bar
BEGIN SELECT RAISE(ABORT, 'a call of the ledger changes only when it is settled, once'); END;
CREATE TRIGGER call_pivots_kept BEFORE DELETE ON call_pivots
BEGIN SELECT RAISE(ABORT, 'a call of the ledger is never deleted'); END;
CREATE TRIGGER call_pivots_fixed BEFORE UPDATE ON call_pivots
BEGIN SELECT RAISE(ABORT, 'the pivots of a call never change'); END;
)sql";

// The migrations, each from the version before it: kMigrations[v] takes a
// ledger of version v to v + 1.
const char* const kMigrations[] = {kSchemaV1};
static_assert(std::size(kMigrations) == kSchemaVersion);

// A failure of SQLite, with its result code.
class ESqliteError : public Exception {
public:
    ESqliteError(const std::filesystem::path& file, sqlite3* db)
        : Exception(file.string() + ": the ledger: " + sqlite3_errmsg(db)), Code(sqlite3_extended_errcode(db)) {}
    int Code;
    // Another process holds the file for a moment: worth waiting for.
    bool Busy() const { return (Code & 0xff) == SQLITE_BUSY || (Code & 0xff) == SQLITE_LOCKED; }
};

class TStatement {
public:
    TStatement(sqlite3* db, const char* sql, const std::filesystem::path& file) : db_(db), file_(file) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) Fail();
    }
    ~TStatement() { sqlite3_finalize(statement_); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    void Bind(int i, std::string_view text) {
        Check(sqlite3_bind_text(statement_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    }
    void Bind(int i, int64_t value) { Check(sqlite3_bind_int64(statement_, i, value)); }
    void Bind(int i, std::optional<double> value) {
        Check(value ? sqlite3_bind_double(statement_, i, *value) : sqlite3_bind_null(statement_, i));
    }
    // Steps once; true while there is a row.
    bool Step() {
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail();
    }
    void Reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : "";
    }
    int64_t Whole(int column) const { return sqlite3_column_int64(statement_, column); }
    std::optional<double> Real(int column) const {
        if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
        return sqlite3_column_double(statement_, column);
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail();
    }
    [[noreturn]] void Fail() { throw ESqliteError(file_, db_); }
    sqlite3* db_;
    const std::filesystem::path& file_;
    sqlite3_stmt* statement_ = nullptr;
};

void Execute(sqlite3* db, const char* sql, const std::filesystem::path& file) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw ESqliteError(file, db);
}

int64_t PragmaValue(sqlite3* db, const char* sql, const std::filesystem::path& file) {
    TStatement statement(db, sql, file);
    return statement.Step() ? statement.Whole(0) : 0;
}

// One transaction: committed by Commit, rolled back when left otherwise.
class TTransaction {
public:
    TTransaction(sqlite3* db, const std::filesystem::path& file) : db_(db), file_(file) {
        // IMMEDIATE takes the write lock at once, so that two writers never
        // both read and then both wait to write.
        Execute(db, "BEGIN IMMEDIATE", file);
    }
    ~TTransaction() {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        Execute(db_, "COMMIT", file_);
        done_ = true;
    }

private:
    sqlite3* db_;
    const std::filesystem::path& file_;
    bool done_ = false;
};

// Whether the file begins as an SQLite database does. An empty file is a
// ledger yet to be made.
bool LooksLikeSqlite(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) return true;
    return in.gcount() == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0;
}

[[noreturn]] void Refuse(const std::filesystem::path& file, const std::string& why) {
    throw EConvertError(file.string() + ": " + why + "; the file is left as it is");
}

std::optional<TCallStatus> StatusOfName(std::string_view name) {
    if (name == "open") return TCallStatus::Open;
    if (name == "hit") return TCallStatus::Hit;
    if (name == "miss") return TCallStatus::Miss;
    return std::nullopt;
}

}  // namespace

const char* CallStatusName(TCallStatus status) {
    switch (status) {
    case TCallStatus::Open: return "open";
    case TCallStatus::Hit: return "hit";
    case TCallStatus::Miss: return "miss";
    }
    return "open";
}

std::filesystem::path LedgerPath(const std::optional<std::string>& given) {
    if (given) return *given;
    if (const char* env = std::getenv("HORAVANT_LEDGER"); env && *env) return env;
    // XDG: a relative XDG_DATA_HOME is to be ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::filesystem::path(data) / "horavant" / "ledger.sqlite";
    const char* home = std::getenv("HOME");
    if (!home || !*home) throw EConvertError("no ledger file: HOME is not set; give --ledger FILE");
    return std::filesystem::path(home) / ".local" / "share" / "horavant" / "ledger.sqlite";
}

TLedger::TLedger(const std::filesystem::path& file) : file_(file) {
    std::error_code error;
    const bool exists = std::filesystem::exists(file, error);
    if (exists) {
        if (!std::filesystem::is_regular_file(file, error)) Refuse(file, "is not a file");
        if (!LooksLikeSqlite(file)) Refuse(file, "is not a Horavant ledger (not an SQLite database)");
    } else if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) throw EConvertError(file.string() + ": cannot make its folder: " + error.message());
    }
    const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw EConvertError(file.string() + ": cannot open the ledger: " + why);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    // Another process may be making the same ledger at this moment, and
    // some of the steps below (the change to WAL among them) do not wait
    // for it by themselves: they are tried again until the timeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    try {
        for (;;) {
            try {
                Prepare();
                return;
            } catch (const ESqliteError& e) {
                if (!e.Busy() || std::chrono::steady_clock::now() > deadline) throw;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

void TLedger::Prepare() {
    // What the file holds, read in one transaction before anything is
    // written to it.
    int64_t application = 0, version = 0, objects = 0;
    try {
        TStatement read(db_,
                        "SELECT (SELECT application_id FROM pragma_application_id), "
                        "(SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_master)",
                        file_);
        if (read.Step()) {
            application = read.Whole(0);
            version = read.Whole(1);
            objects = read.Whole(2);
        }
    } catch (const ESqliteError& e) {
        if (e.Busy()) throw;
        Refuse(file_, "is not a Horavant ledger, or is damaged (" + e.Message() + ")");
    }
    const bool blank = application == 0 && version == 0 && objects == 0;
    if (!blank && application != kApplicationId) Refuse(file_, "is an SQLite database, but not a Horavant ledger");
    if (version > kSchemaVersion)
        Refuse(file_, "is a ledger of a newer Horavant (version " + std::to_string(version) + ")");
    if (!blank) {
        std::string result;
        try {
            TStatement check(db_, "PRAGMA quick_check", file_);
            result = check.Step() ? check.Text(0) : "no answer";
        } catch (const ESqliteError& e) {
            if (e.Busy()) throw;
            result = e.Message();
        }
        if (result != "ok") Refuse(file_, "is a damaged ledger (" + result + ")");
    }
    Execute(db_, "PRAGMA journal_mode=WAL", file_);
    Execute(db_, "PRAGMA foreign_keys=ON", file_);
    if (version == kSchemaVersion) return;
    // Made or brought up to date in one transaction; another process may
    // have done it meanwhile, so the version is read again inside.
    TTransaction transaction(db_, file_);
    version = PragmaValue(db_, "PRAGMA user_version", file_);
    for (int64_t v = version; v < kSchemaVersion; ++v) Execute(db_, kMigrations[v], file_);
    if (version < kSchemaVersion) {
        Execute(db_, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str(), file_);
        Execute(db_, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str(), file_);
    }
    transaction.Commit();
}

TLedger::~TLedger() { sqlite3_close(db_); }

void TLedger::Record(std::vector<TLedgerCall>& calls) {
    TTransaction transaction(db_, file_);
    TStatement insert(db_,
                      "INSERT OR IGNORE INTO calls (recorded, symbol, study_path, study_text, study_hash, peak, first, "
                      "last, score, tolerance, calendar, last_bar) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                      "?11, ?12)",
                      file_);
    TStatement pivot(db_,
                     "INSERT INTO call_pivots (call_id, position, name, date, kind, price) VALUES (?1, ?2, ?3, ?4, "
                     "?5, ?6)",
                     file_);
    for (TLedgerCall& call : calls) {
        insert.Reset();
        insert.Bind(1, call.Recorded);
        insert.Bind(2, call.Symbol);
        insert.Bind(3, call.StudyPath);
        insert.Bind(4, call.StudyText);
        insert.Bind(5, call.StudyHash);
        insert.Bind(6, call.Peak);
        insert.Bind(7, call.First);
        insert.Bind(8, call.Last);
        insert.Bind(9, int64_t{call.Score});
        insert.Bind(10, int64_t{call.Tolerance});
        insert.Bind(11, call.Calendar);
        insert.Bind(12, call.LastBar);
        insert.Step();
        call.Id = sqlite3_changes(db_) == 0 ? 0 : sqlite3_last_insert_rowid(db_);
        if (call.Id == 0) continue;
        for (std::size_t i = 0; i < call.Pivots.size(); ++i) {
            const TLedgerPivot& p = call.Pivots[i];
            pivot.Reset();
            pivot.Bind(1, call.Id);
            pivot.Bind(2, static_cast<int64_t>(i));
            pivot.Bind(3, p.Name);
            pivot.Bind(4, p.Date);
            pivot.Bind(5, p.Kind);
            pivot.Bind(6, p.Price);
            pivot.Step();
        }
    }
    transaction.Commit();
}

std::vector<TLedgerCall> TLedger::Calls(const TLedgerFilter& filter) const {
    std::string sql =
        "SELECT id, recorded, symbol, study_path, study_text, study_hash, peak, first, last, score, tolerance, "
        "calendar, last_bar, status, turn, settled FROM calls WHERE (?1 = '' OR symbol = ?1)";
    if (filter.Status) sql += " AND status = ?2";
    if (filter.SettledOnly) sql += " AND status <> 'open'";
    sql += " ORDER BY id";
    TStatement select(db_, sql.c_str(), file_);
    select.Bind(1, filter.Symbol);
    if (filter.Status) select.Bind(2, std::string_view(CallStatusName(*filter.Status)));
    std::vector<TLedgerCall> calls;
    while (select.Step()) {
        TLedgerCall call;
        call.Id = select.Whole(0);
        call.Recorded = select.Text(1);
        call.Symbol = select.Text(2);
        call.StudyPath = select.Text(3);
        call.StudyText = select.Text(4);
        call.StudyHash = select.Text(5);
        call.Peak = select.Text(6);
        call.First = select.Text(7);
        call.Last = select.Text(8);
        call.Score = static_cast<int32_t>(select.Whole(9));
        call.Tolerance = static_cast<int32_t>(select.Whole(10));
        call.Calendar = select.Text(11);
        call.LastBar = select.Text(12);
        call.Status = StatusOfName(select.Text(13)).value_or(TCallStatus::Open);
        call.Turn = select.Text(14);
        call.Settled = select.Text(15);
        calls.push_back(std::move(call));
    }
    // Their pivots, in one pass over the table.
    TStatement pivots(db_, "SELECT call_id, name, date, kind, price FROM call_pivots ORDER BY call_id, position", file_);
    std::size_t c = 0;
    while (pivots.Step()) {
        const int64_t id = pivots.Whole(0);
        while (c < calls.size() && calls[c].Id < id) ++c;
        if (c == calls.size()) break;
        if (calls[c].Id != id) continue;
        calls[c].Pivots.push_back({pivots.Text(1), pivots.Text(2), pivots.Text(3), pivots.Real(4)});
    }
    return calls;
}

void TLedger::Settle(const std::vector<TSettlement>& settlements) {
    TTransaction transaction(db_, file_);
    TStatement update(db_, "UPDATE calls SET status = ?1, turn = ?2, settled = ?3 WHERE id = ?4 AND status = 'open'",
                      file_);
    for (const TSettlement& s : settlements) {
        update.Reset();
        update.Bind(1, std::string_view(CallStatusName(s.Status)));
        if (!s.Turn.empty()) update.Bind(2, s.Turn);
        update.Bind(3, s.Settled);
        update.Bind(4, s.Id);
        update.Step();
    }
    transaction.Commit();
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw Exception("cannot compute the SHA-256 of a study");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

}  // namespace horavant
