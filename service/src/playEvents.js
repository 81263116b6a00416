'use strict';
// In-room play events: traps, level completion and the king, scores and rankings, chat.

const { text, shown, int, number, preview } = require('./validate');
const { TRAP_LIMIT } = require('./limits');
const { Rooms } = require('./rooms');
const { refuse } = require('./socketGuard');
const { judge } = require('./replayVerifier');

const SCORE_ROWS = 10;
// Display nicks of completions carry the HUD time: 15 characters + " [mm:ss.fff]".
const DISPLAY_NICK_MAX = 32;

// A run's time in seconds: finite, above zero and below about 116 days.
const TIME_MAX = 1e7;
function validTime(t) {
  return t > 0 && t < TIME_MAX;
}

function scoresOf(store, room) {
  return {
    scores: store.topTimes(room, SCORE_ROWS).map((r, k) => ({
      flag: r.flag,
      nick: r.nick,
      time: r.str_time,
      rank: r.rank,
      listing: String(k + 1),
      verified: r.verified,
    })),
  };
}

function attachPlayEvents({ on, io, socket, rooms, store, log, limits, verifier, sceneOfRoom }) {
  // Events that only make sense inside a game room; the lobby has no play.
  const inGameRoom = (event) => {
    const member = rooms.get(socket.id);
    const room = member && member.room;
    if (!room || Rooms.isLobby(room)) {
      log.warn(`"${event}" from ${socket.id} ignored: not in a game room`);
      refuse(socket, event, 'not-in-room');
      return null;
    }
    return { member, room };
  };

  // The sender plays its trap only when this echo comes back, so it goes to every member.
  on(socket, log, 'trap', 'object', (p) => {
    const at = inGameRoom('trap');
    if (!at) return;
    if (!Number.isInteger(p.trapIdx) || p.trapIdx < 0 || p.trapIdx >= TRAP_LIMIT) {
      log.warn(`"trap" from ${socket.id} ignored: bad trapIdx ${preview(p.trapIdx)}`);
      refuse(socket, 'trap', 'bad-trapIdx');
      return;
    }
    io.to(at.room).emit('trap', { trapIdx: p.trapIdx, nick: shown(p.nick, 15, rooms.infoOf(at.member).nick) });
  });

  on(socket, log, 'levelcomplete', 'object', (p) => {
    const at = inGameRoom('levelcomplete');
    if (!at) return;
    const time = number(p.time, NaN);
    if (!validTime(time)) {
      log.warn(`"levelcomplete" from ${socket.id} ignored: bad time ${preview(p.time)}`);
      refuse(socket, 'levelcomplete', 'bad-time');
      return;
    }
    const king = {
      nick: shown(p.nick, DISPLAY_NICK_MAX, rooms.infoOf(at.member).nick),
      time,
      score: int(p.score),
    };
    rooms.room(at.room).king = king;
    io.to(at.room).emit('levelcomplete', { res: king });
  });

  on(socket, log, 'chatking', 'object', (p) => {
    const at = inGameRoom('chatking');
    if (!at) return;
    const newking = shown(p.newking, 15);
    if (!newking) {
      log.warn(`"chatking" from ${socket.id} ignored: empty name`);
      refuse(socket, 'chatking', 'bad-newking');
      return;
    }
    io.to(at.room).emit('chatking', { newking });
  });

  // Each connection may add a bounded number of best-time rows; improving its own is free.
  // A time that would become a best is stored only once its replay, played again by the
  // headless runner, gives the same time and score on the room's map.
  let newTimes = 0;
  on(socket, log, 'newscore', 'object', (p) => {
    const at = inGameRoom('newscore');
    if (!at) return;
    const time = number(p.time, NaN);
    if (!validTime(time)) {
      log.warn(`"newscore" from ${socket.id} ignored: bad time ${preview(p.time)}`);
      refuse(socket, 'newscore', 'bad-time');
      return;
    }
    const room = at.room;
    const player = text(p.guid, 64) || text(p.str_nick, 64) || `socket:${socket.id}`;
    const nick = shown(p.str_nick, 15) || shown(p.nick, 15) || rooms.infoOf(at.member).nick;
    const entry = {
      room,
      player,
      nick,
      time,
      str_time: shown(p.str_time, 16) || time.toFixed(3),
      score: int(p.score),
      flag: shown(p.flag, 32),
      rank: shown(p.rank, 32),
    };
    const answer = () => {
      io.to(room).emit('scores', scoresOf(store, room));
      if (socket.connected) socket.emit('ranking', store.ranking(room, player));
    };
    const refuseRecord = (reason, detail) => {
      log.warn(`"newscore" from ${socket.id} in ${room} refused (${reason}): ${detail}`);
      refuse(socket, 'newscore', reason);
    };
    const best = store.bestTime(room, player);
    // Not faster than the kept best: nothing to store, nothing to verify.
    if (best !== null && best <= time) return answer();
    if (best === null && newTimes >= limits.store.newTimesPerConnection) {
      log.warn(`"newscore" from ${socket.id} ignored: the connection already added ${newTimes} best times`);
      refuse(socket, 'newscore', 'store-limit');
      return;
    }
    const upload = verifier.decode(p.replay);
    if (upload.reason) {
      const sent = typeof p.replay === 'string' ? `${p.replay.length} characters` : 'none';
      return refuseRecord(upload.reason, `replay ${sent} (at most ${verifier.o.replayMaxBytes} bytes)`);
    }
    const scene = sceneOfRoom(room);
    verifier
      .verify(upload.bytes)
      .then((result) => {
        const wrong = judge(result, { time, score: entry.score }, scene, room);
        if (wrong) return refuseRecord(wrong.reason, wrong.detail);
        const outcome = store.recordTime({ ...entry, verified: true, replay: upload.bytes }, { mayCreate: newTimes < limits.store.newTimesPerConnection });
        if (outcome === 'created') newTimes++;
        if (outcome === 'refused') {
          log.warn(`"newscore" from ${socket.id} ignored: the connection already added ${newTimes} best times`);
          refuse(socket, 'newscore', 'store-limit');
          return;
        }
        log.info(`"newscore" from ${socket.id} in ${room}: ${time} s verified by replay (${outcome})`);
        answer();
      })
      .catch((e) => {
        log.error(`"newscore" from ${socket.id} failed: ${e.stack}`);
        refuse(socket, 'newscore', 'failed');
      });
  });

  on(socket, log, 'chatmessage', 'object', (p) => {
    const at = inGameRoom('chatmessage');
    if (!at) return;
    const msg = shown(p.msg, 80);
    if (!msg) return;
    const nick = shown(p.nick, 15, rooms.infoOf(at.member).nick);
    io.to(at.room).emit('chatmessage', { msg, nick, numb: String(at.member.numb) });
  });

  // Reports that need no answer.
  for (const event of ['updateinfo', 'onlinecheck', 'speed_array']) {
    on(socket, log, event, 'object', (p) => log.debug(`"${event}" from ${socket.id}: ${Object.keys(p).length} fields`));
  }
}

module.exports = { attachPlayEvents, scoresOf };
