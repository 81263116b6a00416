'use strict';
// What a room admits and what it passes on: the capacity, and the bounds and cleaning of every
// value relayed to other players.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startTestService, honestReplay, next, collect, joined, registered, silentFor, getJson, until } = require('./helpers');

test('a room at its capacity refuses a join with "roomfull"', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelto-docs-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  fs.writeFileSync(path.join(dir, 'zelto-config.json'), JSON.stringify({ maxplayer: 3 }));
  const svc = await startTestService({ docsDir: dir, peers: [{ name: 'eu-2', ipport: '127.0.0.2:9000' }] });
  t.after(() => svc.close());
  const { roomPort, httpPort } = svc.ports;
  const room = 'Parkour-Highline';
  const servers = async () => (await getJson(httpPort, `/map/${room}`)).json.mapinfos.map((m) => m.server);

  const members = [];
  for (let i = 0; i < 3; i++) members.push(await joined(roomPort, room));
  const late = await registered(roomPort);
  t.after(() => [...members, late].forEach((c) => c.socket.close()));
  assert.deepEqual(await servers(), ['eu-2']);

  const rosters = collect(members[0].socket, 'playersinfo');
  const acks = collect(late.socket, 'connectToRoom');
  const full = next(late.socket, 'roomfull');
  late.socket.emit('joinroom', { room });
  assert.deepEqual(await full, { room, limit: 3 });
  // Nothing else changed: no acknowledgement, no roster with the newcomer, no count.
  assert.ok(await silentFor(late.socket, 'connectToRoom', 200));
  assert.deepEqual(acks, []);
  assert.ok(rosters.every((r) => !(late.id in r.res)));
  assert.equal(svc.rooms.count(room), 3);

  // A member's repeated join of its own full room is not a newcomer.
  const again = next(members[1].socket, 'connectToRoom');
  members[1].socket.emit('joinroom', { room });
  assert.deepEqual(await again, { room });

  // A member of another room turned away from the full one stays where it was.
  const other = await joined(roomPort, 'Surf-Kitsune');
  t.after(() => other.socket.close());
  const otherFull = next(other.socket, 'roomfull');
  other.socket.emit('joinroom', { room });
  await otherFull;
  assert.equal(svc.rooms.get(other.id).room, 'Surf-Kitsune');

  // The lobby takes everyone.
  for (const c of [late, other]) {
    const ack = next(c.socket, 'connectToRoom');
    c.socket.emit('joinroom', { room: 'menu' });
    await ack;
  }

  // Once a place frees up the room is offered and admits again.
  members.pop().socket.close();
  await until(() => svc.rooms.count(room) === 2, 'a member gone');
  assert.deepEqual(await servers(), ['local', 'eu-2']);
  const ack = next(late.socket, 'connectToRoom');
  late.socket.emit('joinroom', { room });
  assert.deepEqual(await ack, { room });
});

test('relayed values are bounded and cleaned', async (t) => {
  // The tables send faster than players may.
  const fast = { rate: 1000, burst: 1000 };
  const svc = await startTestService({ posRateHz: 20, limits: { rates: { chatmessage: fast, trap: fast, levelcomplete: fast, newscore: fast } } });
  t.after(() => svc.close());
  const port = svc.ports.roomPort;
  let roomNo = 0;
  const pair = async () => {
    const room = `Parkour-Highline-${++roomNo}`;
    const a = await joined(port, room);
    const b = await joined(port, room);
    t.after(() => {
      a.socket.close();
      b.socket.close();
    });
    return { a, b, room };
  };

  // [what the sender writes, what the others read]
  const TEXTS = [
    ['<size=400>HUGE</size>', 'HUGE'],
    ['<<b>size=400>nested', 'nested'],
    ['<color=#ff0000>red</color> <#00ff00>green', 'red green'],
    ['< b >spaced tag', 'spaced tag'],
    ['cut open <color=red', 'cut open color=red'],
    ['\u202egnp.exe', 'gnp.exe'],
    ['left\u2066iso\u2069late \u200fmark', 'left iso late mark'],
    ['bell\u0007nul\u0000tab\tnewline\nc1\u0085', 'bell nul tab newline c1'],
    ['zero\u200bwidth\ufeff', 'zero width'],
    ['I <3 you, 1 < 2', 'I <3 you, 1 < 2'],
    // Cleaned first, cut after: tags do not use up the length.
    [`<size=400>${'m'.repeat(90)}`, 'm'.repeat(80)],
    [`${'é'.repeat(79)}😀😀`, `${'é'.repeat(79)}😀`],
  ];

  await t.test('chat texts', async () => {
    const { a, b } = await pair();
    for (const [msg, want] of TEXTS) {
      const got = next(a.socket, 'chatmessage');
      b.socket.emit('chatmessage', { msg, nick: `<b>${msg}</b>` });
      const line = await got;
      assert.equal(line.msg, want, JSON.stringify(msg));
      assert.equal(line.nick, Array.from(want).slice(0, 15).join(''), JSON.stringify(msg));
    }
    // Nothing left after cleaning: a message is dropped, a nick falls back to the member's own.
    b.socket.emit('chatmessage', { msg: '<size=400></size>\u202e', nick: 'x' });
    assert.ok(await silentFor(a.socket, 'chatmessage', 150));
    const got = next(a.socket, 'chatmessage');
    b.socket.emit('chatmessage', { msg: 'hi', nick: '<b></b>\u0000' });
    assert.match((await got).nick, /^Player\d{4}$/);
  });

  await t.test('nicknames and texts of the other events', async () => {
    const { a, b, room } = await pair();
    const rosters = collect(a.socket, 'playersinfo');
    b.socket.emit('playerinfo', { nick: '<size=400>Bob</size>\u202e', rank_str: '<b>Gold</b>', flag_id: '<i>tr', cape_str: 'cape-1\u0000' });
    await until(() => rosters.some((r) => r.res[b.id] && r.res[b.id].nick === 'Bob'), 'cleaned roster');
    assert.deepEqual(rosters.at(-1).res[b.id], { nick: 'Bob', rank_str: 'Gold', rank_id: 0, score: 0, flag_id: 'tr', cape_str: 'cape-1' });

    const trap = next(a.socket, 'trap');
    b.socket.emit('trap', { trapIdx: 2, nick: '<color=red>Bob' });
    assert.deepEqual(await trap, { trapIdx: 2, nick: 'Bob' });
    const king = next(a.socket, 'levelcomplete');
    b.socket.emit('levelcomplete', { nick: '<size=400>Bob</size> [00:12.400]', score: 5, time: 12.4 });
    assert.deepEqual(await king, { res: { nick: 'Bob [00:12.400]', time: 12.4, score: 5 } });
    const chatking = next(a.socket, 'chatking');
    b.socket.emit('chatking', { newking: '\u202eBob<br>' });
    assert.deepEqual(await chatking, { newking: 'Bob' });
    const scores = next(a.socket, 'scores');
    b.socket.emit('newscore', {
      time: 12.4,
      str_time: '<b>00:12</b>',
      str_nick: '<size=99>Bob',
      guid: 'g',
      flag: 'tr',
      rank: '<i>Gold',
      replay: honestReplay(room, 12.4),
    });
    assert.deepEqual((await scores).scores[0], { flag: 'tr', nick: 'Bob', time: '00:12', rank: 'Gold', listing: '1', verified: true });
    const pos = next(a.socket, 'playersPos');
    b.socket.emit('move', { x: 1, y: 2, z: 3, ry: 0, rw: 1, pr: '<size=400>Platform\u0000' });
    assert.equal((await pos).res[b.id].pr, 'Platform');
  });

  await t.test('out-of-range numbers are refused or left out', async () => {
    const { a, b } = await pair();
    const refused = collect(b.socket, 'error_reply');
    const traps = collect(a.socket, 'trap');
    const kings = collect(a.socket, 'levelcomplete');
    // [event, payload, reason]
    const REFUSED = [
      ['trap', { trapIdx: 1e308 }, 'bad-trapIdx'],
      ['trap', { trapIdx: 64 }, 'bad-trapIdx'],
      ['trap', { trapIdx: -1 }, 'bad-trapIdx'],
      ['trap', { trapIdx: 2.5 }, 'bad-trapIdx'],
      ['trap', { trapIdx: '3' }, 'bad-trapIdx'],
      ['levelcomplete', { nick: 'x', time: -5 }, 'bad-time'],
      ['levelcomplete', { nick: 'x', time: 0 }, 'bad-time'],
      ['levelcomplete', { nick: 'x', time: 1e308 }, 'bad-time'],
      ['levelcomplete', { nick: 'x', time: '12' }, 'bad-time'],
      ['levelcomplete', { nick: 'x' }, 'bad-time'],
      ['newscore', { time: -5, guid: 'g' }, 'bad-time'],
      ['newscore', { time: 1e308, guid: 'g' }, 'bad-time'],
    ];
    for (const [event, payload, reason] of REFUSED) {
      const reply = next(b.socket, 'error_reply');
      b.socket.emit(event, payload);
      assert.deepEqual(await reply, { event, reason }, `${event} ${JSON.stringify(payload)}`);
    }
    assert.equal(refused.length, REFUSED.length);
    assert.deepEqual(traps, []);
    assert.deepEqual(kings, []);
    assert.equal(svc.rooms.room(svc.rooms.get(b.id).room).king, null);

    // The edges that pass.
    const last = next(a.socket, 'trap', { match: (p) => p.trapIdx === 63 });
    b.socket.emit('trap', { trapIdx: 0 });
    b.socket.emit('trap', { trapIdx: 63 });
    await last;
    assert.deepEqual(
      traps.map((p) => p.trapIdx),
      [0, 63],
    );

    // A pose keeps only the values within range; one with none left is not relayed.
    const poses = collect(a.socket, 'playersPos');
    b.socket.emit('move', { x: 1e308, y: -2e6, z: 5, ry: 3, rw: 1 });
    await until(() => poses.length > 0, 'a pose');
    assert.deepEqual(poses[0].res[b.id], { id: b.id, z: 5, rw: 1, pr: '-' });
    b.socket.emit('move', { x: 1e7, ry: -1.5 });
    assert.ok(await silentFor(a.socket, 'playersPos', 200));
  });
});
