/*
 * Gives the server its database, either SQLite or PostgreSQL; PostgreSQL is chosen when the
 * configured connection string is not empty. Writes and general queries go through one Qt
 * connection per thread (Db::connection, run, scalar). ReadQuery instead uses a separate read-only
 * SQLite handle per thread, with cached prepared statements. Transaction makes writers queue,
 * using BEGIN IMMEDIATE or an advisory lock, and nests as savepoints. migrate applies the numbered
 * schema scripts in order, and renumberStocks keeps each stock's code-order place and the search
 * index in step. Db::configure has to run before any connection is opened, since the connections
 * read g_config.
 */
#include "database.h"

#include "core.h"

#include <QFile>
#include <QMutex>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <string>
#include <unordered_map>

namespace kestro::server {

namespace {

// Written by Db::configure and read by every thread afterwards. An empty postgres string selects
// SQLite.
DbConfig g_config;
// The cached answer of hasFts: -1 means not asked yet, 0 means no FTS5, 1 means FTS5 is available.
std::atomic<int> g_fts{-1};

QString connectionName()
{
    // A Qt connection may only be used by the thread that made it, so each thread gets its own
    // connection name built from its id.
    return QStringLiteral("kestro-%1").arg(quintptr(QThread::currentThreadId()));
}

// Splits a "key=value key=value" string at spaces. host, port, dbname, user and password go to
// their setters, and every other pair is passed on as a connect option. For example, "host=db
// port=5432 sslmode=require" sets the host and port and passes sslmode=require through.
void applyPostgres(QSqlDatabase &db, const QString &conninfo)
{
    QStringList rest;
    for (const QString &part : conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // For a part without '=', eq is -1, so both key and value are the whole part, and the part
        // ends up among the connect options.
        const int eq = part.indexOf(QLatin1Char('='));
        const QString key = part.left(eq).trimmed();
        const QString value = part.mid(eq + 1).trimmed();
        if (key == QLatin1String("host"))
            db.setHostName(value);
        else if (key == QLatin1String("port"))
            db.setPort(value.toInt());
        else if (key == QLatin1String("dbname"))
            db.setDatabaseName(value);
        else if (key == QLatin1String("user"))
            db.setUserName(value);
        else if (key == QLatin1String("password"))
            db.setPassword(value);
        else
            rest << part;
    }
    // Qt takes its connect options joined by ';'.
    if (!rest.isEmpty())
        db.setConnectOptions(rest.join(QLatin1Char(';')));
}

// The schema, one entry per version. Placeholders: %ID% an auto-numbered key,
// %BLOB% a byte column, %REAL% a double.
const char *const migrations[] = {
    // 1: the whole model
    R"SQL(
CREATE TABLE saticilar (satici_no INTEGER PRIMARY KEY, adi TEXT NOT NULL, telefon TEXT NOT NULL, mail TEXT NOT NULL);
CREATE TABLE cariler (carino INTEGER PRIMARY KEY, carikod TEXT NOT NULL UNIQUE, cariadi TEXT NOT NULL,
  satici_no INTEGER NOT NULL, yetkili TEXT, adres1 TEXT, adres2 TEXT, ilce TEXT, il TEXT, ulke TEXT,
  tel1 TEXT, tel2 TEXT, fax1 TEXT, fax2 TEXT, gsm TEXT, email TEXT, vergidairesi TEXT, vergino TEXT,
  ozelkod TEXT, anagrup TEXT, altgrup TEXT, kod1 TEXT, kod2 TEXT, kod3 TEXT, kod4 TEXT, kod5 TEXT,
  indirim %REAL% NOT NULL, vade INTEGER NOT NULL, vadekontrolgun INTEGER NOT NULL, vadekontrolay INTEGER NOT NULL);
CREATE TABLE kullanicilar (sirano INTEGER PRIMARY KEY, adi TEXT NOT NULL UNIQUE, sifre TEXT NOT NULL,
  tip INTEGER NOT NULL, aktif INTEGER NOT NULL, carino INTEGER NOT NULL, satici_no INTEGER NOT NULL, mail TEXT NOT NULL);
CREATE TABLE bilgisayarlar (bilgisayarid TEXT PRIMARY KEY, sirano INTEGER NOT NULL, kayit_tarihi TEXT NOT NULL);
CREATE TABLE resimler (resim_no INTEGER PRIMARY KEY, tip TEXT NOT NULL, veri %BLOB% NOT NULL);
CREATE TABLE stoklar (stokno INTEGER PRIMARY KEY, barkod TEXT NOT NULL, adi TEXT NOT NULL, marka TEXT, model TEXT,
  finishkod TEXT, oem1 TEXT, oem2 TEXT, oem3 TEXT, oem4 TEXT, oemno TEXT, ureticikodu TEXT, digeradi TEXT,
  dpkod TEXT, birim TEXT, anagrup TEXT, ozelkod TEXT, pkod TEXT, kdv INTEGER NOT NULL, fiyat %REAL% NOT NULL,
  kampfiyat %REAL% NOT NULL, ekindirim %REAL% NOT NULL, kampanya INTEGER NOT NULL, yeni INTEGER NOT NULL,
  durum INTEGER NOT NULL, koli INTEGER NOT NULL, eldeki %REAL% NOT NULL, alinansiparis %REAL% NOT NULL,
  verilensiparis %REAL% NOT NULL, resim_no INTEGER, arama TEXT NOT NULL);
CREATE INDEX stoklar_barkod ON stoklar(barkod);
CREATE TABLE sepet (sirano %ID%, carino INTEGER NOT NULL, stokno INTEGER NOT NULL, barkod TEXT NOT NULL,
  stokadi TEXT NOT NULL, miktar %REAL% NOT NULL, birimfiyat %REAL% NOT NULL, kdv INTEGER NOT NULL,
  ind1 %REAL% NOT NULL, ind2 %REAL% NOT NULL, ind3 %REAL% NOT NULL, ind4 %REAL% NOT NULL,
  tutar %REAL% NOT NULL, indirimtutar %REAL% NOT NULL, nettutar %REAL% NOT NULL, netbirimfiyat %REAL% NOT NULL,
  vergitutari %REAL% NOT NULL, sec INTEGER NOT NULL, k INTEGER NOT NULL, verenid INTEGER NOT NULL, tarih TEXT NOT NULL);
CREATE UNIQUE INDEX sepet_hesap_stok ON sepet(carino, stokno);
CREATE TABLE teslim_cinsleri (id INTEGER PRIMARY KEY, adi TEXT NOT NULL);
CREATE TABLE kargo_cinsleri (id INTEGER PRIMARY KEY, adi TEXT NOT NULL);
CREATE TABLE kargo_firmalari (sirano INTEGER PRIMARY KEY, cins_id INTEGER NOT NULL, adi TEXT NOT NULL, uyari TEXT NOT NULL);
CREATE TABLE siparisler (idno %ID%, carino INTEGER NOT NULL, tarih TEXT NOT NULL, saat TEXT NOT NULL,
  teslim_id INTEGER NOT NULL, kargo_id INTEGER NOT NULL, kargofirma_id INTEGER NOT NULL, durum INTEGER NOT NULL,
  verenid INTEGER NOT NULL, verenin_notu TEXT NOT NULL, alan_notu TEXT NOT NULL, satici_notu TEXT NOT NULL,
  tutar %REAL% NOT NULL, indirimtutar %REAL% NOT NULL, nettutar %REAL% NOT NULL, vergi %REAL% NOT NULL);
CREATE INDEX siparisler_cari ON siparisler(carino);
CREATE TABLE siparis_satirlari (sirano %ID%, idno INTEGER NOT NULL, carino INTEGER NOT NULL, stokno INTEGER NOT NULL,
  barkod TEXT NOT NULL, stokadi TEXT NOT NULL, miktar %REAL% NOT NULL, teslimedilen %REAL% NOT NULL,
  kalan %REAL% NOT NULL, ilkfiyat %REAL% NOT NULL, birimfiyat %REAL% NOT NULL, kdv INTEGER NOT NULL,
  ind1 %REAL% NOT NULL, ind2 %REAL% NOT NULL, ind3 %REAL% NOT NULL, ind4 %REAL% NOT NULL,
  tutar %REAL% NOT NULL, indirimtutar %REAL% NOT NULL, nettutar %REAL% NOT NULL, netbirimfiyat %REAL% NOT NULL,
  vergitutari %REAL% NOT NULL, verenid INTEGER NOT NULL);
CREATE INDEX siparis_satirlari_siparis ON siparis_satirlari(idno);
CREATE INDEX siparis_satirlari_cari ON siparis_satirlari(carino, stokno);
CREATE TABLE evraklar (idno %ID%, carino INTEGER NOT NULL, tarih TEXT NOT NULL, turadi TEXT NOT NULL,
  evrakno TEXT NOT NULL, borc %REAL% NOT NULL, alacak %REAL% NOT NULL, aciklama TEXT NOT NULL, vade TEXT NOT NULL,
  siparis_idno INTEGER);
CREATE INDEX evraklar_cari ON evraklar(carino, tarih);
CREATE TABLE fatura_satirlari (id %ID%, idno INTEGER NOT NULL, stokno INTEGER NOT NULL, miktar %REAL% NOT NULL,
  birimfiyat %REAL% NOT NULL, ind1 %REAL% NOT NULL, ind2 %REAL% NOT NULL, kdv INTEGER NOT NULL,
  tutar %REAL% NOT NULL, toplamindirim %REAL% NOT NULL, nettutar %REAL% NOT NULL, vergi %REAL% NOT NULL);
CREATE INDEX fatura_satirlari_evrak ON fatura_satirlari(idno);
CREATE INDEX fatura_satirlari_stok ON fatura_satirlari(stokno);
CREATE TABLE tahsilat_satirlari (id %ID%, idno INTEGER NOT NULL, tarih TEXT NOT NULL, turu TEXT NOT NULL,
  cins TEXT NOT NULL, vade TEXT NOT NULL, tutar %REAL% NOT NULL, aciklama TEXT NOT NULL, evrakno TEXT NOT NULL,
  ref TEXT NOT NULL, saat TEXT NOT NULL);
CREATE INDEX tahsilat_satirlari_evrak ON tahsilat_satirlari(idno);
CREATE TABLE sanalpos (sirano %ID%, idno INTEGER NOT NULL UNIQUE, carino INTEGER NOT NULL, tarih TEXT NOT NULL,
  saat TEXT NOT NULL, tutar %REAL% NOT NULL, kart TEXT NOT NULL, banka TEXT NOT NULL, onaykodu TEXT NOT NULL);
CREATE TABLE duyurular (sirano INTEGER PRIMARY KEY, tur INTEGER NOT NULL, baslik TEXT NOT NULL, arama TEXT NOT NULL,
  resim %BLOB%);
CREATE TABLE bannerlar (no INTEGER PRIMARY KEY, veri %BLOB% NOT NULL);
CREATE TABLE ayarlar (anahtar TEXT PRIMARY KEY, deger TEXT NOT NULL);
CREATE TABLE giden_kutusu (id %ID%, tarih TEXT NOT NULL, tur TEXT NOT NULL, bilgisayarid TEXT NOT NULL,
  baslik TEXT NOT NULL, firma TEXT NOT NULL, alici TEXT NOT NULL, icerik TEXT NOT NULL);
)SQL",
    // 2: each stock's place in code order, the key of the search index
    R"SQL(
ALTER TABLE stoklar ADD COLUMN sira INTEGER;
CREATE UNIQUE INDEX stoklar_sira ON stoklar(sira);
)SQL",
    // 3: session tokens (their hashes) and the answers of idempotent writes
    R"SQL(
CREATE TABLE oturumlar (ozet TEXT PRIMARY KEY, sirano INTEGER NOT NULL, bitis BIGINT NOT NULL);
CREATE INDEX oturumlar_bitis ON oturumlar(bitis);
CREATE TABLE islem_anahtarlari (sahip TEXT NOT NULL, anahtar TEXT NOT NULL, yontem TEXT NOT NULL,
  ozet TEXT NOT NULL, yanit %BLOB% NOT NULL, zaman BIGINT NOT NULL, PRIMARY KEY (sahip, anahtar));
CREATE INDEX islem_anahtarlari_zaman ON islem_anahtarlari(zaman);
)SQL",
    // 4: stocks taken out of sale stay for the orders that hold them
    R"SQL(
ALTER TABLE stoklar ADD COLUMN satista INTEGER NOT NULL DEFAULT 1;
)SQL",
};

// Turns the placeholders into each backend's types. For example, %ID% becomes SERIAL PRIMARY KEY
// on PostgreSQL and INTEGER PRIMARY KEY AUTOINCREMENT on SQLite.
QString dialect(QString sql)
{
    const bool pg = Db::isPostgres();
    sql.replace(QLatin1String("%ID%"), pg ? QLatin1String("SERIAL PRIMARY KEY") : QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
    sql.replace(QLatin1String("%BLOB%"), pg ? QLatin1String("BYTEA") : QLatin1String("BLOB"));
    sql.replace(QLatin1String("%REAL%"), pg ? QLatin1String("DOUBLE PRECISION") : QLatin1String("REAL"));
    return sql;
}

// Logs the driver's text and turns it into a 500 ApiError. A failing statement therefore ends the
// call through the same path as a refusal.
[[noreturn]] void dbFailure(const QSqlError &e)
{
    qWarning("database: %s", qPrintable(e.text()));
    throw ApiError(500, QStringLiteral("Veritabanı hatası: %1").arg(e.text()));
}

// This thread's read-only connection and its prepared statements.
struct ReadConnection
{
    sqlite3 *db = nullptr;
    // Keyed by the SQL text. Statements stay prepared for the life of the thread and are finalized
    // before the handle is closed. Because a statement is shared, two ReadQuery objects with the
    // same SQL must not be alive at once on one thread: the second would rebind the statement the
    // first is stepping.
    std::unordered_map<std::string, sqlite3_stmt *> statements;
    ~ReadConnection()
    {
        for (auto &s : statements)
            sqlite3_finalize(s.second);
        sqlite3_close(db);
    }
};

[[noreturn]] void readFailure(sqlite3 *db)
{
    // When db is null, opening failed and there is no handle left to ask for a message.
    const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot open");
    qWarning("database: %s", qPrintable(text));
    throw ApiError(500, QStringLiteral("Veritabanı hatası: %1").arg(text));
}

sqlite3_stmt *readStatement(const char *sql)
{
    // Each thread opens its handle on first use and keeps it until the thread ends.
    static thread_local ReadConnection rc;
    if (!rc.db) {
        const QByteArray path = QFile::encodeName(g_config.sqlitePath);
        sqlite3 *db = nullptr;
        // No per-connection mutex: the connection never leaves its thread.
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            // sqlite3_open_v2 may hand back a handle even when it fails, so the handle is closed
            // before the error is raised.
            sqlite3_close(db);
            readFailure(nullptr);
        }
        // Readers wait up to ten seconds on a lock instead of failing at once with SQLITE_BUSY.
        sqlite3_busy_timeout(db, 10000);
        // Mapped pages are shared by all threads' connections and read without
        // a copy; the catalogue's rows are scattered over the whole file.
        sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
        rc.db = db;
    }
    // The lookup builds a std::string from the text, so equal SQL finds the same statement even
    // when it comes from a different pointer.
    auto it = rc.statements.find(sql);
    if (it != rc.statements.end())
        return it->second;
    sqlite3_stmt *stmt = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and reused many
    // times.
    if (sqlite3_prepare_v3(rc.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        readFailure(rc.db);
    rc.statements.emplace(sql, stmt);
    return stmt;
}

} // namespace

ReadQuery::ReadQuery(const char *sql, const QVariantList &binds) : m_stmt(readStatement(sql))
{
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant &v = binds.at(i);
        int rc;
        // Binds according to the QVariant's type. Int, LongLong and Bool bind as 64-bit integers,
        // Double binds as a real, and everything else, an invalid QVariant included, binds as
        // UTF-8 text. SQLite numbers its parameters from 1, hence i + 1.
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool: rc = sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(m_stmt, i + 1, v.toDouble()); break;
        default: {
            const QByteArray u = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, because u is destroyed when this case
            // ends.
            rc = sqlite3_bind_text(m_stmt, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
        }
        if (rc != SQLITE_OK)
            readFailure(sqlite3_db_handle(m_stmt));
    }
}

// Returns the cached statement to a fresh state for the next ReadQuery on the same SQL, even when
// not every row was read.
ReadQuery::~ReadQuery()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool ReadQuery::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // Any step result other than a row or done raises a 500, for example a busy timeout that ran
    // out.
    if (rc != SQLITE_DONE)
        readFailure(sqlite3_db_handle(m_stmt));
    return false;
}

void Db::configure(const DbConfig &cfg)
{
    // Before SQLite starts: without allocation statistics its allocator takes
    // no global mutex, which the worker threads otherwise contend on.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    g_config = cfg;
}

bool Db::isPostgres() { return !g_config.postgres.isEmpty(); }

bool Db::hasFts()
{
    // The answer is asked for once and cached. Two threads asking together only run the same query
    // twice.
    int v = g_fts.load();
    if (v < 0) {
        v = 0;
        // PostgreSQL always answers no, so its search takes the trigram LIKE path instead of FTS5.
        if (!isPostgres()) {
            QSqlQuery q(connection());
            // sqlite_compileoption_used reports whether this SQLite build was compiled with FTS5.
            v = (q.exec(QStringLiteral("SELECT sqlite_compileoption_used('ENABLE_FTS5')")) && q.next()
                 && q.value(0).toInt() == 1) ? 1 : 0;
        }
        g_fts = v;
    }
    return v == 1;
}

QSqlDatabase Db::connection()
{
    const QString name = connectionName();
    // This thread's connection is reused only while it is open. Otherwise a new one is added under
    // the same name and set up again.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    }
    QSqlDatabase db;
    if (isPostgres()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        applyPostgres(db, g_config.postgres);
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(g_config.sqlitePath);
        // SQLite writers wait up to ten seconds for the lock, the same as the read handles.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!db.open())
        dbFailure(db.lastError());
    // These settings belong to the connection, so they are applied again to each new one.
    if (isPostgres()) {
        // Notices ("already exists, skipping" at every start) are no news.
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET client_min_messages TO warning"));
    } else {
        QSqlQuery q(db);
        // WAL lets the read-only handles keep reading while a writer holds the write lock.
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    }
    return db;
}

// PostgreSQL's ROUND with a digit count takes only NUMERIC, so the value is cast there and back.
// For example, sqlRound("x", 2) gives CAST(ROUND(CAST(x AS NUMERIC), 2) AS DOUBLE PRECISION).
QString sqlRound(const QString &expr, int digits)
{
    if (Db::isPostgres())
        return QStringLiteral("CAST(ROUND(CAST(%1 AS NUMERIC), %2) AS DOUBLE PRECISION)").arg(expr).arg(digits);
    return QStringLiteral("ROUND(%1, %2)").arg(expr).arg(digits);
}

QVariant bindable(const QVariant &v)
{
    // A null QString binds as SQL NULL; the columns keep texts as '' instead.
    if (v.metaType().id() == QMetaType::QString && v.toString().isNull())
        return QVariant(QString::fromLatin1(""));
    // Every other value passes unchanged, a null of any other type included.
    return v;
}

QSqlQuery run(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(Db::connection());
    // The rows are read once, in order, so Qt need not keep them for going back.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        dbFailure(q.lastError());
    // Binds by position, so binds must follow the order of the ? marks in sql.
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, bindable(binds.at(i)));
    if (!q.exec())
        dbFailure(q.lastError());
    return q;
}

QVariant scalar(const QString &sql, const QVariantList &binds, const QVariant &fallback)
{
    QSqlQuery q = run(sql, binds);
    // An empty answer gives `fallback`. A row whose first value is NULL gives that null value, not
    // the fallback.
    return q.next() ? q.value(0) : fallback;
}

namespace {
// Keys of PostgreSQL advisory locks, shared by every server on the database.
constexpr qint64 WriteLockKey = 0x4b45535452; // one writer at a time
// The two keys must differ from each other and be the same on every server.
constexpr qint64 SetupLockKey = 0x4b45535453; // one server migrating or seeding

// Transactions open on this thread: an inner one is a savepoint of the outer.
thread_local int t_depth = 0;

// Runs unprepared SQL on this thread's connection. It serves transaction control and statements
// that PostgreSQL cannot prepare.
void exec(const QString &sql)
{
    QSqlQuery q(Db::connection());
    if (!q.exec(sql))
        dbFailure(q.lastError());
}
} // namespace

Transaction::Transaction()
{
    if (t_depth > 0) {
        // Savepoints are named by depth, sp1 for the first nested level, sp2 for the next, so each
        // name on the stack is unique.
        m_savepoint = QStringLiteral("sp%1").arg(t_depth);
        exec(QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else {
        // IMMEDIATE takes the write lock at once, so two writers queue on the
        // busy timeout instead of failing when one upgrades a read lock.
        // PostgreSQL's read committed would let two servers read the same cart
        // and both write from it (a lost add, an order made twice): writers
        // there queue on one lock held to the end of the transaction, as on SQLite.
        if (Db::isPostgres()) {
            exec(QStringLiteral("BEGIN"));
            // If the lock wait fails, the BEGIN is rolled back before the error goes on. A
            // constructor that throws gets no destructor call, and t_depth has not been raised
            // yet.
            try {
                exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(WriteLockKey));
            } catch (...) {
                QSqlQuery(Db::connection()).exec(QStringLiteral("ROLLBACK"));
                throw;
            }
        } else {
            exec(QStringLiteral("BEGIN IMMEDIATE"));
        }
    }
    // m_open and the depth are set only after the transaction has really begun.
    m_open = true;
    ++t_depth;
}

Transaction::~Transaction()
{
    // The depth falls even after a commit. A transaction still open here, left by an exception or
    // an early return, is undone without throwing. At depth 0 the whole transaction is rolled
    // back. An inner one goes back only to its savepoint and then releases it, so the outer
    // transaction carries on.
    --t_depth;
    if (!m_open)
        return;
    QSqlQuery q(Db::connection());
    if (m_savepoint.isEmpty()) {
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
        q.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    }
}

void Transaction::commit()
{
    // An inner commit only releases its savepoint, so its work still depends on the outer commit.
    // If exec throws, m_open stays true and the destructor rolls back.
    exec(m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    m_open = false;
}

namespace {

// The search on PostgreSQL: each word a prefix of a word of ' ' || arama
// (LIKE '% WORD%'), answered from a trigram index on that expression.
void ensureTrigramIndex()
{
    QSqlQuery q(Db::connection());
    // Without pg_trgm only a warning is logged and start-up goes on, and the LIKE search then has
    // no index.
    if (!q.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"))) {
        qWarning("kestro-server: pg_trgm is not available (%s); the search reads every stock",
                 qPrintable(q.lastError().text()));
        return;
    }
    // IF NOT EXISTS lets this run at every start. The indexed expression must match the search's
    // (' ' || s.arama) for the planner to use the index.
    if (!q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS stoklar_arama_trgm ON stoklar "
                               "USING gin ((' ' || arama) gin_trgm_ops)")))
        dbFailure(q.lastError());
}

} // namespace

SetupLock::SetupLock()
{
    // A session-level advisory lock held until the destructor, so only one server migrates or
    // seeds at a time. On SQLite it does nothing.
    if (Db::isPostgres())
        exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(SetupLockKey));
}

SetupLock::~SetupLock()
{
    if (Db::isPostgres()) {
        QSqlQuery q(Db::connection());
        q.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(SetupLockKey));
    }
}

int schemaVersion()
{
    QSqlQuery q(Db::connection());
    // A missing version table, or an empty one, reads as version 0.
    if (!q.exec(QStringLiteral("SELECT surum FROM sema_surumu")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

bool migrate()
{
    QSqlDatabase db = Db::connection();
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sema_surumu (surum INTEGER NOT NULL)")))
            dbFailure(q.lastError());
    }
    const int current = schemaVersion();
    // The target is the number of scripts. For example, with four scripts and version 2 stored, v
    // runs 2 and 3, the third and fourth scripts are applied, and version 4 is written.
    const int target = int(sizeof(migrations) / sizeof(migrations[0]));
    for (int v = current; v < target; ++v) {
        // Each version runs in its own transaction and writes its number inside it, so a failure
        // leaves the database at the last version that finished.
        Transaction t;
        // Scripts are cut at every ';', so no statement in them may hold a semicolon inside a
        // string or a body.
        for (const QString &stmt : dialect(QString::fromUtf8(migrations[v])).split(QLatin1Char(';'))) {
            if (stmt.trimmed().isEmpty())
                continue;
            QSqlQuery q(db);
            if (!q.exec(stmt))
                dbFailure(q.lastError());
        }
        // The FTS5 table is created only with the first version, and only on an SQLite build that
        // has FTS5. content='' keeps the index without the texts.
        if (v == 0 && Db::hasFts()) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("CREATE VIRTUAL TABLE stok_ara USING fts5(metin, content='', "
                                       "tokenize=\"unicode61 remove_diacritics 2\")")))
                dbFailure(q.lastError());
        }
        if (v == 1)
            renumberStocks(); // the index was keyed by stokno before
        // The version table keeps a single row: it is cleared, then written.
        run(QStringLiteral("DELETE FROM sema_surumu"));
        run(QStringLiteral("INSERT INTO sema_surumu (surum) VALUES (?)"), {v + 1});
        t.commit();
    }
    // The trigram index is checked at every start, outside the numbered versions.
    if (Db::isPostgres())
        ensureTrigramIndex();
    // Stocks written from outside since the last start have no place yet.
    if (current != 0 && scalar(QStringLiteral("SELECT 1 FROM stoklar WHERE sira IS NULL LIMIT 1")).isValid()) {
        // One transaction, so the places and the search index change together.
        Transaction t;
        renumberStocks();
        t.commit();
    }
    // True only when the database started at version 0.
    return current == 0;
}

// Gives every stock its place in code order, ties broken by stokno. For example, codes B, A, A
// with stoknos 5, 7, 3 get A/3 → 1, A/7 → 2, B/5 → 3. On SQLite with FTS5 it then rebuilds the
// search index from those places. Both callers here run it inside a Transaction.
void renumberStocks()
{
    // Cleared first: the unique index refuses a place another stock still holds.
    run(QStringLiteral("UPDATE stoklar SET sira = NULL"));
    // Byte order of the codes on both backends, whatever PostgreSQL's collation.
    run(QStringLiteral("UPDATE stoklar SET sira = r.n FROM (SELECT stokno, ROW_NUMBER() OVER (ORDER BY barkod%1, stokno) AS n "
                       "FROM stoklar) r WHERE r.stokno = stoklar.stokno")
            .arg(Db::isPostgres() ? QStringLiteral(" COLLATE \"C\"") : QString()));
    if (Db::isPostgres()) {
        // Fresh figures, so the planner weighs the trigram index against
        // walking the stocks in code order.
        exec(QStringLiteral("ANALYZE stoklar")); // not preparable
        return;
    }
    // Without FTS5 there is no index to rebuild.
    if (!Db::hasFts())
        return;
    // A contentless FTS5 table cannot delete rows by their text, so the 'delete-all' command
    // clears the whole index. It is then refilled keyed by the new places, which makes matches
    // come back in code order.
    run(QStringLiteral("INSERT INTO stok_ara (stok_ara) VALUES ('delete-all')"));
    run(QStringLiteral("INSERT INTO stok_ara (rowid, metin) SELECT sira, arama FROM stoklar"));
}

} // namespace kestro::server
