'use strict';
// Persistent state in SQLite: save documents per device, room codes, best times, telemetry reports.
// Every statement is prepared once; outside values only ever travel as bound parameters.

const fs = require('node:fs');
const path = require('node:path');
const crypto = require('node:crypto');
const Database = require('better-sqlite3');
const { STORE } = require('./limits');
const { fieldError } = require('./saveData');

const SCHEMA = `
CREATE TABLE IF NOT EXISTS savedata (
  deviceid    TEXT PRIMARY KEY,
  userid      TEXT NOT NULL UNIQUE,
  doc         TEXT NOT NULL,
  toplam_sure REAL NOT NULL,
  updated     TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS savedata_unreadable (
  id       INTEGER PRIMARY KEY AUTOINCREMENT,
  deviceid TEXT NOT NULL,
  userid   TEXT NOT NULL,
  doc      TEXT NOT NULL,
  moved    TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS savedata_history (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  deviceid    TEXT NOT NULL,
  userid      TEXT NOT NULL,
  doc         TEXT NOT NULL,
  toplam_sure REAL NOT NULL,
  stored      TEXT NOT NULL,
  replaced    TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS savedata_history_by_device ON savedata_history (deviceid, id);
CREATE TABLE IF NOT EXISTS room_presence (
  server  TEXT NOT NULL,
  room    TEXT NOT NULL,
  players INTEGER NOT NULL,
  seen    INTEGER NOT NULL,
  PRIMARY KEY (server, room)
);
CREATE TABLE IF NOT EXISTS room_codes (
  code    INTEGER PRIMARY KEY,
  server  TEXT NOT NULL,
  room    TEXT NOT NULL,
  ipport  TEXT NOT NULL,
  created TEXT NOT NULL,
  used    TEXT NOT NULL DEFAULT '',
  UNIQUE (server, room)
);
CREATE TABLE IF NOT EXISTS best_times (
  room     TEXT NOT NULL,
  player   TEXT NOT NULL,
  nick     TEXT NOT NULL,
  time     REAL NOT NULL,
  str_time TEXT NOT NULL,
  score    INTEGER NOT NULL,
  flag     TEXT NOT NULL,
  rank     TEXT NOT NULL,
  updated  TEXT NOT NULL,
  verified INTEGER NOT NULL DEFAULT 0,
  replay   BLOB,
  PRIMARY KEY (room, player)
);
CREATE INDEX IF NOT EXISTS best_times_by_time ON best_times (room, time);
CREATE TABLE IF NOT EXISTS telemetry (
  id       INTEGER PRIMARY KEY AUTOINCREMENT,
  tip      TEXT NOT NULL,
  playerid TEXT NOT NULL,
  payload  TEXT NOT NULL,
  created  TEXT NOT NULL,
  conn     TEXT
);
`;

const CODE_MIN = 10000;
const CODE_MAX = 99999;
// A code nobody asked for in a day is free again; live rooms renew theirs every minute.
const CODE_IDLE_MS = 24 * 3600 * 1000;
const CODE_PRUNE_EVERY_MS = 60 * 1000;
const CODE_TRIES = 64;
// Room servers refresh the presence of their rooms this often; a row not refreshed for
// PRESENCE_TTL_MS belongs to a server that stopped and counts as empty.
const PRESENCE_REFRESH_MS = 30 * 1000;
const PRESENCE_TTL_MS = 90 * 1000;
// Numbers a stored copy from before the type checks may hold as fractions; they are read as
// the client reads them (fraction dropped) and then checked like a new document.
const WHOLE_FIELDS = ['toplam_sure', 'coin', 'toplam_puan', 'toplam_oyun', 'SelectedAvatar'];

class Store {
  // codes: { min, max } of the room-code range (tests use a tiny one);
  // limits: the store figures of limits.js (tests use tiny ones).
  constructor(file, { codes = {}, limits = {} } = {}) {
    this.limits = { ...STORE, ...limits };
    if (file !== ':memory:') fs.mkdirSync(path.dirname(file), { recursive: true });
    this.db = new Database(file);
    if (file !== ':memory:') this.db.pragma('journal_mode = WAL');
    this.db.pragma('busy_timeout = 2000');
    this.db.exec(SCHEMA);
    this.#migrate();
    this.codeMin = codes.min ?? CODE_MIN;
    this.codeMax = codes.max ?? CODE_MAX;
    this.lastPrune = 0;
    this.#prepare();
  }

  // Files written before room codes had a last-use stamp get the column added.
  // Runs under a write lock, as another instance may open the same file at the same time.
  #migrate() {
    const db = this.db;
    db.transaction(() => {
      const columns = db.pragma('table_info(room_codes)').map((c) => c.name);
      if (!columns.includes('used')) {
        db.exec("ALTER TABLE room_codes ADD COLUMN used TEXT NOT NULL DEFAULT ''; UPDATE room_codes SET used = created;");
      }
      db.exec('CREATE INDEX IF NOT EXISTS room_codes_by_use ON room_codes (used)');
      // The salted hash of the device secret; rows from before it have none until claimed.
      const saveColumns = db.pragma('table_info(savedata)').map((c) => c.name);
      if (!saveColumns.includes('secret_hash')) db.exec('ALTER TABLE savedata ADD COLUMN secret_salt TEXT; ALTER TABLE savedata ADD COLUMN secret_hash TEXT;');
      // One device or run-end report per connection and kind: later ones replace it.
      if (!db.pragma('table_info(telemetry)').some((c) => c.name === 'conn')) db.exec('ALTER TABLE telemetry ADD COLUMN conn TEXT');
      db.exec('CREATE UNIQUE INDEX IF NOT EXISTS telemetry_by_conn ON telemetry (conn, tip)');
      // Records the service played again itself; those stored before verification read 0.
      if (!db.pragma('table_info(best_times)').some((c) => c.name === 'verified')) {
        db.exec('ALTER TABLE best_times ADD COLUMN verified INTEGER NOT NULL DEFAULT 0');
      }
      // The replay file of a verified record, served for racing it as a ghost; one per row, so
      // it goes with the row (an improved time replaces it, an evicted player takes it along).
      if (!db.pragma('table_info(best_times)').some((c) => c.name === 'replay')) db.exec('ALTER TABLE best_times ADD COLUMN replay BLOB');
      // Players per room, kept so that a ranking never counts the whole room.
      const hasCounts = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'best_counts'").get();
      if (!hasCounts) {
        db.exec(`CREATE TABLE best_counts (room TEXT PRIMARY KEY, n INTEGER NOT NULL);
          INSERT INTO best_counts (room, n) SELECT room, COUNT(*) FROM best_times GROUP BY room;`);
      }
    }).immediate();
  }

  #prepare() {
    const db = this.db;
    this.q = {
      saveGet: db.prepare('SELECT userid, doc, toplam_sure, updated, secret_salt, secret_hash FROM savedata WHERE deviceid = ?'),
      saveInsert: db.prepare('INSERT INTO savedata (deviceid, userid, doc, toplam_sure, updated, secret_salt, secret_hash) VALUES (?, ?, ?, ?, ?, ?, ?)'),
      saveUpdate: db.prepare('UPDATE savedata SET doc = ?, toplam_sure = ?, updated = ? WHERE deviceid = ?'),
      saveClaim: db.prepare('UPDATE savedata SET secret_salt = ?, secret_hash = ? WHERE deviceid = ?'),
      historyInsert: db.prepare('INSERT INTO savedata_history (deviceid, userid, doc, toplam_sure, stored, replaced) VALUES (?, ?, ?, ?, ?, ?)'),
      history: db.prepare('SELECT doc, toplam_sure, stored, replaced FROM savedata_history WHERE deviceid = ? ORDER BY id'),
      saveSetAside: db.prepare('INSERT INTO savedata_unreadable (deviceid, userid, doc, moved) VALUES (?, ?, ?, ?)'),
      unreadableCount: db.prepare('SELECT COUNT(*) AS n FROM savedata_unreadable WHERE deviceid = ?'),
      useridTaken: db.prepare('SELECT 1 FROM savedata WHERE userid = ?'),
      codeByRoom: db.prepare('SELECT code, server, room, ipport, created FROM room_codes WHERE server = ? AND room = ?'),
      codeGet: db.prepare('SELECT code, server, room, ipport, created FROM room_codes WHERE code = ?'),
      codeInsert: db.prepare('INSERT OR IGNORE INTO room_codes (code, server, room, ipport, created, used) VALUES (?, ?, ?, ?, ?, ?)'),
      codeTouch: db.prepare('UPDATE room_codes SET ipport = ?, used = ? WHERE code = ?'),
      codePrune: db.prepare('DELETE FROM room_codes WHERE used < ?'),
      // Free codes right after a taken one, and the range's first code when it is free.
      codeGap: db.prepare(`SELECT c.code + 1 AS code FROM room_codes c
        WHERE c.code >= ? AND c.code < ? AND NOT EXISTS (SELECT 1 FROM room_codes d WHERE d.code = c.code + 1) LIMIT 1`),
      // The least recently asked-for code of a room nobody is in.
      codeIdle: db.prepare(`SELECT code FROM room_codes c WHERE NOT EXISTS (SELECT 1 FROM room_presence p
          WHERE p.server = c.server AND p.room = c.room AND p.players > 0 AND p.seen >= ?)
        ORDER BY used ASC, code ASC LIMIT 1`),
      presenceSet: db.prepare(`INSERT INTO room_presence (server, room, players, seen) VALUES (?, ?, ?, ?)
        ON CONFLICT (server, room) DO UPDATE SET players = excluded.players, seen = excluded.seen`),
      presenceDelete: db.prepare('DELETE FROM room_presence WHERE server = ? AND room = ?'),
      presenceClear: db.prepare('DELETE FROM room_presence WHERE server = ?'),
      presenceGet: db.prepare('SELECT players FROM room_presence WHERE server = ? AND room = ? AND seen >= ?'),
      codeDelete: db.prepare('DELETE FROM room_codes WHERE code = ?'),
      bestGet: db.prepare('SELECT time FROM best_times WHERE room = ? AND player = ?'),
      bestUpsert: db.prepare(`INSERT INTO best_times (room, player, nick, time, str_time, score, flag, rank, updated, verified, replay)
        VALUES (@room, @player, @nick, @time, @str_time, @score, @flag, @rank, @updated, @verified, @replay)
        ON CONFLICT (room, player) DO UPDATE SET nick = excluded.nick, time = excluded.time,
          str_time = excluded.str_time, score = excluded.score, flag = excluded.flag,
          rank = excluded.rank, updated = excluded.updated, verified = excluded.verified, replay = excluded.replay`),
      // The same order as the score list, so rank n here is "listing" n there.
      replayAtRank: db.prepare('SELECT replay FROM best_times WHERE room = ? ORDER BY time ASC, updated ASC LIMIT 1 OFFSET ?'),
      replayOf: db.prepare('SELECT replay FROM best_times WHERE room = ? AND player = ?'),
      bestTop: db.prepare('SELECT nick, time, str_time, flag, rank, verified FROM best_times WHERE room = ? ORDER BY time ASC, updated ASC LIMIT ?'),
      // Bounded: a room holds at most limits.timesPerRoom rows.
      bestAhead: db.prepare('SELECT COUNT(*) AS n FROM best_times WHERE room = ? AND time < ?'),
      bestCount: db.prepare('SELECT n FROM best_counts WHERE room = ?'),
      bestCountAdd: db.prepare('INSERT INTO best_counts (room, n) VALUES (?, 1) ON CONFLICT (room) DO UPDATE SET n = n + 1'),
      bestSlowest: db.prepare('SELECT player, time FROM best_times WHERE room = ? ORDER BY time DESC, updated DESC LIMIT 1'),
      bestDelete: db.prepare('DELETE FROM best_times WHERE room = ? AND player = ?'),
      bestOwn: db.prepare('SELECT time, str_time, verified FROM best_times WHERE room = ? AND player = ?'),
      telemetryInsert: db.prepare('INSERT OR REPLACE INTO telemetry (tip, playerid, payload, created, conn) VALUES (?, ?, ?, ?, ?)'),
      telemetryPrune: db.prepare('DELETE FROM telemetry WHERE id <= ?'),
      telemetryCount: db.prepare('SELECT COUNT(*) AS n FROM telemetry WHERE tip = ?'),
    };
    this.saveTx = db.transaction((deviceid, doc, secret, now) => this.#save(deviceid, doc, secret, now));
    this.presenceTx = db.transaction((server, entries, nowMs) => {
      this.q.presenceClear.run(server);
      for (const e of entries) if (e.players > 0) this.q.presenceSet.run(server, e.room, e.players, nowMs);
    });
    this.codeTx = db.transaction((server, room, ipport, now) => this.#code(server, room, ipport, now));
    this.timeTx = db.transaction((entry, mayCreate) => this.#recordTime(entry, mayCreate));
  }

  // Keeps whichever copy has more play time, so a stale device never overwrites progress;
  // every copy that is replaced goes to the device's history. `secret` (or null) must match the
  // device's claimed secret; the first one presented for a device claims it.
  // Returns the stored copy after the merge, or { refused } with nothing changed.
  saveDocument(deviceid, doc, secret = null) {
    return this.saveTx(deviceid, doc, secret, new Date().toISOString());
  }

  #save(deviceid, doc, secret, now) {
    const ts = doc.toplam_sure;
    const text = JSON.stringify(doc);
    const row = this.q.saveGet.get(deviceid);
    if (!row) {
      const userid = this.#newUserid();
      const [salt, hash] = secret ? hashSecret(secret) : [null, null];
      this.q.saveInsert.run(deviceid, userid, text, ts, now, salt, hash);
      return { userid, doc, toplam_sure: ts, updated: now, replaced: true, claimed: Boolean(secret) };
    }
    let claimed = false;
    if (row.secret_hash) {
      if (!secret || !secretMatches(secret, row.secret_salt, row.secret_hash)) return { refused: 'bad-secret' };
    } else if (secret) {
      this.q.saveClaim.run(...hashSecret(secret), deviceid);
      claimed = true;
    }
    const kept = readStoredCopy(row.doc);
    if (kept && kept.toplam_sure > ts) {
      return { userid: row.userid, doc: kept, toplam_sure: kept.toplam_sure, updated: row.updated, replaced: false, claimed };
    }
    let setAside = false;
    if (!kept) {
      // A stored copy that no longer reads cannot be restored from; it is set aside for an
      // operator rather than dropped, and the device's own document takes its place.
      this.q.saveSetAside.run(deviceid, row.userid, row.doc, now);
      setAside = true;
    } else if (row.doc !== text) {
      this.q.historyInsert.run(deviceid, row.userid, row.doc, row.toplam_sure, row.updated, now);
    }
    this.q.saveUpdate.run(text, ts, now, deviceid);
    return { userid: row.userid, doc, toplam_sure: ts, updated: now, replaced: true, claimed, setAside };
  }

  loadDocument(deviceid) {
    const row = this.q.saveGet.get(deviceid);
    return row ? { userid: row.userid, doc: readStoredDoc(row.doc), toplam_sure: row.toplam_sure, updated: row.updated } : null;
  }

  // Every replaced copy of a device, oldest first.
  saveHistory(deviceid) {
    return this.q.history.all(deviceid).map((r) => ({ ...r, doc: readStoredDoc(r.doc) }));
  }

  unreadableCount(deviceid) {
    return this.q.unreadableCount.get(deviceid).n;
  }

  #newUserid() {
    for (;;) {
      const id = String(crypto.randomInt(100000000, 1000000000));
      if (!this.q.useridTaken.get(id)) return id;
    }
  }

  // The same room keeps its code while it is asked for; a room that moved to another address
  // keeps it too. The caller asks only for rooms with players. Codes idle for a day are
  // released; when the range is full, the least recently used code of a room nobody is in is
  // handed on, and never one of a room with players: then there is none (null).
  codeFor(server, room, ipport, nowMs = Date.now()) {
    return this.codeTx(server, room, ipport, nowMs);
  }

  #code(server, room, ipport, nowMs) {
    const now = new Date(nowMs).toISOString();
    const row = this.q.codeByRoom.get(server, room);
    if (row) {
      this.q.codeTouch.run(ipport, now, row.code);
      row.ipport = ipport;
      return row;
    }
    if (nowMs - this.lastPrune >= CODE_PRUNE_EVERY_MS) {
      this.lastPrune = nowMs;
      this.q.codePrune.run(new Date(nowMs - CODE_IDLE_MS).toISOString());
    }
    const insert = (code) => this.q.codeInsert.run(code, server, room, ipport, now, now).changes === 1;
    for (let attempt = 0; attempt < CODE_TRIES; attempt++) {
      const code = crypto.randomInt(this.codeMin, this.codeMax + 1);
      if (insert(code)) return { code, server, room, ipport, created: now };
    }
    // Nearly full: a free code is still better than handing one on.
    if (insert(this.codeMin)) return { code: this.codeMin, server, room, ipport, created: now };
    const gap = this.q.codeGap.get(this.codeMin, this.codeMax);
    if (gap && insert(gap.code)) return { code: gap.code, server, room, ipport, created: now };
    const idle = this.q.codeIdle.get(nowMs - PRESENCE_TTL_MS);
    if (!idle) return null;
    this.q.codeDelete.run(idle.code);
    insert(idle.code);
    return { code: idle.code, server, room, ipport, created: now };
  }

  // Players of each room of each room server, for every instance that shares the file.
  setPresence(server, room, players, nowMs = Date.now()) {
    if (players > 0) this.q.presenceSet.run(server, room, players, nowMs);
    else this.q.presenceDelete.run(server, room);
  }

  // Replaces a server's presence rows with `entries` [{room, players}].
  refreshPresence(server, entries, nowMs = Date.now()) {
    this.presenceTx(server, entries, nowMs);
  }

  clearPresence(server) {
    this.q.presenceClear.run(server);
  }

  players(server, room, nowMs = Date.now()) {
    const row = this.q.presenceGet.get(server, room, nowMs - PRESENCE_TTL_MS);
    return row ? row.players : 0;
  }

  roomForCode(code) {
    return this.q.codeGet.get(code) || null;
  }

  // Records a finished run; only a faster time replaces the player's best. A new player needs
  // `mayCreate` (the connection's allowance); in a full room it takes the slowest player's
  // place when faster, else it is not kept.
  // Returns 'improved', 'kept' (not faster), 'created', 'refused' (no allowance) or 'full'.
  // `entry.verified`: the service played the run's replay again and it agreed; `entry.replay`
  // (a Buffer) is that file, kept with the record.
  recordTime(entry, { mayCreate = true } = {}) {
    const replay = entry.verified && Buffer.isBuffer(entry.replay) ? entry.replay : null;
    return this.timeTx({ ...entry, verified: entry.verified ? 1 : 0, replay, updated: new Date().toISOString() }, mayCreate);
  }

  // The replay file (a Buffer) of the record at `rank` (1 = fastest) in the room, or null.
  replayAtRank(room, rank) {
    if (!Number.isInteger(rank) || rank < 1 || rank > this.limits.timesPerRoom) return null;
    const row = this.q.replayAtRank.get(room, rank - 1);
    return row && row.replay ? row.replay : null;
  }

  // The replay file of the player's record in the room, or null.
  replayOf(room, player) {
    const row = this.q.replayOf.get(room, player);
    return row && row.replay ? row.replay : null;
  }

  // The player's best time in the room, or null.
  bestTime(room, player) {
    const row = this.q.bestGet.get(room, player);
    return row ? row.time : null;
  }

  #recordTime(entry, mayCreate) {
    const old = this.q.bestGet.get(entry.room, entry.player);
    if (old) {
      if (old.time <= entry.time) return 'kept';
      this.q.bestUpsert.run(entry);
      return 'improved';
    }
    if (!mayCreate) return 'refused';
    const count = this.q.bestCount.get(entry.room);
    if (count && count.n >= this.limits.timesPerRoom) {
      const slowest = this.q.bestSlowest.get(entry.room);
      if (slowest && slowest.time <= entry.time) return 'full';
      if (slowest) this.q.bestDelete.run(entry.room, slowest.player);
      this.q.bestUpsert.run(entry);
      return 'created';
    }
    this.q.bestUpsert.run(entry);
    this.q.bestCountAdd.run(entry.room);
    return 'created';
  }

  topTimes(room, limit) {
    return this.q.bestTop.all(room, limit).map((r) => ({ ...r, verified: r.verified === 1 }));
  }

  ranking(room, player) {
    const own = this.q.bestOwn.get(room, player);
    const row = this.q.bestCount.get(room);
    const count = row ? row.n : 0;
    if (!own) return { room, besttime: '-', rank: 0, count, verified: false };
    const ahead = this.q.bestAhead.get(room, own.time).n;
    return { room, besttime: own.str_time, rank: ahead + 1, count, verified: own.verified === 1 };
  }

  // `conn` names the connection: its next report of the same kind replaces this one. The
  // oldest reports beyond limits.telemetryRows are dropped (ids only grow, so no counting).
  addTelemetry(tip, playerid, payload, conn) {
    const id = this.q.telemetryInsert.run(tip, playerid, JSON.stringify(payload), new Date().toISOString(), conn).lastInsertRowid;
    const oldest = Number(id) - this.limits.telemetryRows;
    if (oldest > 0) this.q.telemetryPrune.run(oldest);
  }

  telemetryCount(tip) {
    return this.q.telemetryCount.get(tip).n;
  }

  close() {
    if (this.db.open) this.db.close();
  }
}

const hmac = (salt, secret) => crypto.createHmac('sha256', Buffer.from(salt, 'hex')).update(secret, 'utf8').digest();

function hashSecret(secret) {
  const salt = crypto.randomBytes(16).toString('hex');
  return [salt, hmac(salt, secret).toString('hex')];
}

function secretMatches(secret, salt, hash) {
  const want = Buffer.from(hash, 'hex');
  const got = hmac(salt, secret);
  return want.length === got.length && crypto.timingSafeEqual(want, got);
}

// A stored copy as it may be handed out: read as the client reads numbers, checked like a new
// document, without a secret. Null when it cannot be restored from.
function readStoredCopy(text) {
  const doc = readStoredDoc(text);
  if (!doc) return null;
  for (const k of WHOLE_FIELDS) if (typeof doc[k] === 'number' && Number.isFinite(doc[k])) doc[k] = Math.trunc(doc[k]);
  delete doc.secret;
  return fieldError(doc) ? null : doc;
}

function readStoredDoc(text) {
  try {
    const doc = JSON.parse(text);
    return doc !== null && typeof doc === 'object' && !Array.isArray(doc) ? doc : null;
  } catch {
    return null;
  }
}

module.exports = { Store, CODE_MIN, CODE_MAX, PRESENCE_REFRESH_MS, PRESENCE_TTL_MS };
