'use strict';
// Best times are stored only when their replay, played again by the headless runner (here a
// stand-in script, fixtures/fake-zelto.js), agrees with the claim.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startTestService, joined, next, until, logLines, replayOf, verdictOf, honestReplay } = require('./helpers');
const { resolveOptions } = require('../src/options');
const { loadMapScenes, sceneOfRoom } = require('../src/mapScenes');

const ROOM = 'Parkour-Verify';

function tmpDir(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelto-verify-test-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// Sends a run report and resolves with what comes back first: "ranking" or "error_reply".
async function send(c, payload, timeout = 5000) {
  const answer = Promise.race([
    next(c.socket, 'ranking', { timeout }).then((r) => ({ ranking: r })),
    next(c.socket, 'error_reply', { timeout }).then((e) => ({ refused: e.reason })),
  ]);
  c.socket.emit('newscore', { nick: 'ann', score: 7, time: 20, str_time: '00:20.000', str_nick: 'ann', guid: 'g-ann', ...payload });
  return answer;
}

async function service(t, overrides = {}) {
  const svc = await startTestService(overrides);
  t.after(() => svc.close());
  const c = await joined(svc.ports.roomPort, ROOM);
  t.after(() => c.socket.close());
  return { svc, c };
}

function argvLog(file) {
  return fs.existsSync(file)
    ? fs
        .readFileSync(file, 'utf8')
        .trim()
        .split('\n')
        .filter(Boolean)
        .map((l) => JSON.parse(l))
    : [];
}

const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

test('a verified run is stored, listed as verified, and the runner gets a file the service named', async (t) => {
  const dir = tmpDir(t);
  const log = path.join(dir, 'argv.log');
  const { svc, c } = await service(t);
  const scores = next(c.socket, 'scores');
  const got = await send(c, { replay: replayOf({ argvLog: log, print: verdictOf({ room: ROOM, time: 20, score: 7 }) }) });
  assert.deepEqual(got.ranking, { room: ROOM, besttime: '00:20.000', rank: 1, count: 1, verified: true });
  assert.equal((await scores).scores[0].verified, true);
  const [run] = argvLog(log);
  assert.deepEqual(run.args.slice(0, 2), ['--headless', '--replay']);
  assert.deepEqual(run.args.slice(3), ['--verify']);
  assert.match(run.file, /zelto-verify-[^/]+\/\d+-\d+-[0-9a-f]{12}\.zrp$/);
  // The file is gone once the verdict is in.
  await until(() => !fs.existsSync(run.file), 'the replay file removed');
  assert.ok(logLines.some((l) => l.includes(`in ${ROOM}: 20 s verified by replay (created)`)));
  // A slower run afterwards needs no replay: nothing changes, the ranking is answered.
  const slower = await send(c, { time: 25 });
  assert.equal(slower.ranking.besttime, '00:20.000');
  assert.equal(svc.store.bestTime(ROOM, 'g-ann'), 20);
});

test('each tampering and each bad replay is refused, logged with its reason, and stores nothing', async (t) => {
  const { svc, c } = await service(t, { limits: { rates: { newscore: { rate: 100, burst: 100 } } } });
  const honest = { room: ROOM, time: 20, score: 7 };
  // [what, payload fields, reason]
  const CASES = [
    ['no replay', { replay: undefined }, 'no-replay'],
    ['empty replay', { replay: '' }, 'no-replay'],
    ['not base64', { replay: 'not base64 at all!' }, 'bad-replay'],
    ['a replay that is no text', { replay: { bytes: 1 } }, 'no-replay'],
    [
      'edited inputs: the re-simulation disagrees',
      { replay: replayOf({ print: { ...verdictOf(honest), verified: false, reason: 'inputs edited', time: 23.4 }, exit: 3 }) },
      'replay-mismatch',
    ],
    ['exit 0 without "verified"', { replay: replayOf({ print: { ...verdictOf(honest), verified: false } }) }, 'replay-mismatch'],
    ['a changed map hash', { replay: replayOf({ print: { verified: false, reason: 'map content hash differs', scene: ROOM }, exit: 2 }) }, 'replay-refused'],
    ['a time claimed lower than it plays', { time: 19.5, replay: replayOf({ print: verdictOf(honest) }) }, 'time-claimed-lower'],
    ['a time one fixed step lower', { time: 19.98, replay: replayOf({ print: verdictOf(honest) }) }, 'time-claimed-lower'],
    ['a time claimed higher', { time: 20.5, replay: replayOf({ print: verdictOf(honest) }) }, 'time-mismatch'],
    ['another score', { score: 8, replay: replayOf({ print: verdictOf(honest) }) }, 'score-mismatch'],
    ['a run that does not finish', { replay: replayOf({ print: { ...verdictOf(honest), finished: false } }) }, 'not-finished'],
    ["another room's map", { replay: replayOf({ print: verdictOf({ ...honest, room: 'Parkour-Other' }) }) }, 'wrong-map'],
    // Same scene, other room (a Casual map's other difficulty): its own list.
    [
      'a run played in another room of the same map',
      { replay: replayOf({ print: verdictOf({ ...honest, room: `${ROOM}-Hard`, scene: `scene:${ROOM}` }) }) },
      'wrong-room',
    ],
    ['a verdict that names no room', { replay: replayOf({ print: verdictOf({ ...honest, room: undefined, scene: `scene:${ROOM}` }) }) }, 'wrong-room'],
    ['no verdict on stdout', { replay: replayOf({ print: 'Segmentation fault', exit: 139 }) }, 'verify-failed'],
  ];
  for (const [what, fields, reason] of CASES) {
    const before = logLines.length;
    const got = await send(c, fields);
    assert.deepEqual(got, { refused: reason }, what);
    const line = logLines.slice(before).find((l) => l.includes('"newscore"') && l.includes(`refused (${reason})`));
    assert.ok(line, `${what}: no log line naming ${reason}`);
  }
  assert.equal(svc.store.bestTime(ROOM, 'g-ann'), null);
  // Within one fixed step the claim stands (a desktop run's HUD time is summed from frames).
  assert.equal((await send(c, { time: 20.015, replay: replayOf({ print: verdictOf(honest) }) })).ranking.rank, 1);
});

test('without a configured runner no new best time is stored', async (t) => {
  const { svc, c } = await service(t, { zeltoBin: null });
  assert.deepEqual(await send(c, { replay: honestReplay(ROOM, 20, 7) }), { refused: 'no-verifier' });
  assert.equal(svc.store.bestTime(ROOM, 'g-ann'), null);
});

test('a runner past its time limit or its output limit is killed and the record refused', async (t) => {
  const dir = tmpDir(t);
  const { svc, c } = await service(t, { verifyTimeoutMs: 300, verifyOutputBytes: 16 * 1024 });
  const cases = [
    ['sleeps past the limit', { sleepMs: 30000 }, 'verify-timeout'],
    ['floods its output', { flood: true }, 'verify-output'],
  ];
  for (const [what, spec, reason] of cases) {
    const log = path.join(dir, `${reason}.log`);
    const started = Date.now();
    const got = await send(c, { replay: replayOf({ argvLog: log, print: verdictOf({ room: ROOM, time: 20, score: 7 }), ...spec }) });
    assert.deepEqual(got, { refused: reason }, what);
    assert.ok(Date.now() - started < 5000, `${what}: took ${Date.now() - started} ms`);
    const [run] = argvLog(log);
    await until(() => !alive(run.pid), `${what}: the runner killed`);
  }
  assert.equal(svc.store.bestTime(ROOM, 'g-ann'), null);
});

test('the replay size limit counts decoded bytes, and a message with the largest replay gets through', async (t) => {
  // A replay of exactly `n` bytes that the stand-in still reads.
  const sized = (n) => {
    const spec = { print: verdictOf({ room: ROOM, time: 20, score: 7 }), pad: '' };
    spec.pad = 'p'.repeat(n - JSON.stringify(spec).length);
    const bytes = Buffer.from(JSON.stringify(spec));
    assert.equal(bytes.length, n);
    return bytes.toString('base64');
  };
  {
    const { c } = await service(t, { replayMaxBytes: 1000 });
    assert.deepEqual(await send(c, { replay: sized(1001) }), { refused: 'replay-too-large' });
    assert.equal((await send(c, { replay: sized(1000) })).ranking.verified, true);
  }
  // Above the ordinary message limit (1 MiB) once in base64: the socket must still take it.
  const { c } = await service(t, { replayMaxBytes: 1200 * 1024 });
  const got = await send(c, { guid: 'g-big', replay: sized(1200 * 1024) }, 10000);
  assert.equal(got.ranking && got.ranking.verified, true, JSON.stringify(got));
  assert.ok(c.socket.connected);
});

test('verifications run a bounded number at once, queue a bounded number, and refuse beyond', async (t) => {
  const dir = tmpDir(t);
  const svc = await startTestService({ verifyConcurrency: 2, verifyQueue: 1 });
  t.after(() => svc.close());
  const players = [];
  for (let i = 0; i < 4; i++) {
    const c = await joined(svc.ports.roomPort, ROOM);
    t.after(() => c.socket.close());
    players.push(c);
  }
  const log = path.join(dir, 'runs.log');
  const answers = [];
  for (const [i, c] of players.entries()) {
    // Each run starts only once the previous one is in the runner or the queue.
    answers.push(send(c, { guid: `g-${i}`, replay: replayOf({ argvLog: log, sleepMs: 600, print: verdictOf({ room: ROOM, time: 20, score: 7 }) }) }));
    if (i < 3) await until(() => svc.verifier.busy.running + svc.verifier.busy.waiting === i + 1, `run ${i} taken`);
  }
  const got = await Promise.all(answers);
  assert.deepEqual(
    got.map((g) => g.refused || g.ranking.verified),
    [true, true, true, 'verify-busy'],
  );
  // Never more than two at once: the third started only after one of the first ended.
  const runs = argvLog(log);
  assert.equal(runs.length, 3);
  const ends = runs.slice(0, 2).map((r) => r.at + 600);
  assert.ok(runs[2].at >= Math.min(...ends) - 50, JSON.stringify(runs.map((r) => r.at)));
});

test('shell metacharacters in the report or the replay reach no shell', async (t) => {
  const dir = tmpDir(t);
  const marker = path.join(dir, 'pwned');
  const log = path.join(dir, 'argv.log');
  const evil = `$(touch ${marker}); touch ${marker} \`touch ${marker}\` | touch ${marker} && touch ${marker}`;
  const { svc, c } = await service(t);
  const replay = replayOf({ argvLog: log, note: evil, print: verdictOf({ room: ROOM, time: 20, score: 7 }) });
  const got = await send(c, { nick: evil, str_nick: evil, guid: evil, str_time: evil, flag: evil, rank: evil, replay });
  assert.equal(got.ranking.verified, true);
  const [run] = argvLog(log);
  assert.equal(run.args.length, 4);
  assert.match(run.file, /\/\d+-\d+-[0-9a-f]{12}\.zrp$/);
  assert.ok(run.content.includes(evil), 'the replay is written as sent');
  assert.equal(fs.existsSync(marker), false);
  assert.equal(svc.store.topTimes(ROOM, 1)[0].verified, true);
});

test('each map room plays its scene; rooms that are no map have none', () => {
  const rooms = loadMapScenes();
  const CASES = [
    ['Parkour-Highline', 'gameHighline'],
    ['Speedrun-Blocks', 'gameBlocks'],
    ['Infinite-Columns', 'infiniteColumns'],
    ['Surf-Woodboard', 'gameSurf'],
    ['Casual-Harbor-Easy', 'gameCasualCompetitive'],
    ['Casual-Harbor-Hard', 'gameCasualCompetitive'],
    ['Competitive', 'gameCasualCompetitive'],
    ['Parkour-Nowhere', null],
    ['Casual-Nowhere-Easy', null],
    ['menu', null],
  ];
  for (const [room, scene] of CASES) assert.equal(sceneOfRoom(rooms, room), scene, room);
});

test('the runner and the verification limits come from settings, environment and flags', (t) => {
  const dir = tmpDir(t);
  const file = path.join(dir, 'settings.json');
  fs.writeFileSync(file, JSON.stringify({ service: { zeltoBin: '/opt/z/zelto', replayMaxBytes: 2048, verifyQueue: 0 } }));
  const pick = (o) => [o.zeltoBin, o.replayMaxBytes, o.verifyTimeoutMs, o.verifyConcurrency, o.verifyQueue];
  assert.deepEqual(pick(resolveOptions(['--settings', file], {}).options), ['/opt/z/zelto', 2048, 15000, 2, 0]);
  assert.deepEqual(pick(resolveOptions(['--settings', file], { ZELTO_BIN: '/env/zelto' }).options), ['/env/zelto', 2048, 15000, 2, 0]);
  const flags = ['--settings', file, '--zelto-bin', '/flag/zelto', '--verify-timeout-ms', '500', '--verify-concurrency', '4'];
  assert.deepEqual(pick(resolveOptions(flags, { ZELTO_BIN: '/env/zelto' }).options), ['/flag/zelto', 2048, 500, 4, 0]);
  for (const bad of [['--verify-concurrency', '0'], ['--replay-max-bytes', '1.5'], ['--verify-timeout-ms=-1']]) {
    assert.throws(() => resolveOptions(['--settings', file, ...bad], {}), /is not a whole number/, bad.join(' '));
  }
});

test("a verified record's replay is kept with it and served by rank and by player; refused ones are not", async (t) => {
  const { svc, c } = await service(t, { limits: { rates: { newscore: { rate: 100, burst: 100 } } } });
  const get = (p) => fetch(`http://127.0.0.1:${svc.ports.httpPort}${p}`);
  const bytesOf = async (res) => Buffer.from(await res.arrayBuffer());
  const room = encodeURIComponent(ROOM);
  const first = replayOf({ print: verdictOf({ room: ROOM, time: 20, score: 7 }), run: 'first' });
  assert.equal((await send(c, { replay: first })).ranking.verified, true);
  // A refused better time leaves the kept replay alone.
  const lie = replayOf({ print: verdictOf({ room: ROOM, time: 20, score: 7 }), run: 'lie' });
  assert.deepEqual(await send(c, { time: 18, replay: lie }), { refused: 'time-claimed-lower' });
  for (const p of [`/replay/${room}/1`, `/replay/${room}/player/g-ann`]) {
    const res = await get(p);
    assert.equal(res.status, 200, p);
    assert.equal(res.headers.get('content-type'), 'application/octet-stream');
    assert.deepEqual(await bytesOf(res), Buffer.from(first, 'base64'), p);
  }
  // A second, faster player takes rank 1; an improved record replaces its own replay.
  const c2 = await joined(svc.ports.roomPort, ROOM);
  t.after(() => c2.socket.close());
  const bob = replayOf({ print: verdictOf({ room: ROOM, time: 15, score: 7 }), run: 'bob' });
  assert.equal((await send(c2, { guid: 'g-bob', time: 15, replay: bob })).ranking.rank, 1);
  const better = replayOf({ print: verdictOf({ room: ROOM, time: 12, score: 7 }), run: 'better' });
  assert.equal((await send(c, { time: 12, replay: better })).ranking.rank, 1);
  const CASES = [
    [`/replay/${room}/1`, 200, better],
    [`/replay/${room}/2`, 200, bob],
    [`/replay/${room}/player/g-bob`, 200, bob],
    [`/replay/${room}/player/g-ann`, 200, better],
    [`/replay/${room}/3`, 404],
    [`/replay/${room}/player/g-nobody`, 404],
    ['/replay/Parkour-Empty/1', 404],
    [`/replay/${room}/0`, 400],
    [`/replay/${room}/-1`, 400],
    [`/replay/${room}/first`, 400],
    [`/replay/${room}`, 404],
  ];
  for (const [p, status, b64] of CASES) {
    const res = await get(p);
    assert.equal(res.status, status, p);
    if (b64) assert.deepEqual(await bytesOf(res), Buffer.from(b64, 'base64'), p);
    else if (status === 404 && p.split('/').length > 3) assert.deepEqual(JSON.parse(await bytesOf(res)), { error: 'no-replay' }, p);
  }
});

test('a record kept from before replays were stored has none to serve', async (t) => {
  const { svc } = await service(t);
  svc.store.recordTime({ room: ROOM, player: 'g-old', nick: 'old', time: 9, str_time: '00:09.000', score: 1, flag: '', rank: '' });
  const res = await fetch(`http://127.0.0.1:${svc.ports.httpPort}/replay/${encodeURIComponent(ROOM)}/1`);
  assert.equal(res.status, 404);
});
