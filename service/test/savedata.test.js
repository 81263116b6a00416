'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const Database = require('better-sqlite3');
const { startTestService, next, registered, logLines } = require('./helpers');

function saveDoc(overrides = {}) {
  return {
    deviceid: 'device-1',
    nick: 'Player12345',
    coin: 500,
    inventory: '0,1000,2000',
    kayittarihi: '202412301200000000',
    ServerNick: 'Player12345',
    toplam_puan: 1000,
    toplam_oyun: 10,
    toplam_sure: 120,
    os: 'Linux',
    installerName: '-',
    sid: '',
    FirstCase: 'True',
    rewardClaimDate: '30.12.2024',
    SelectedFlag: 'tr',
    SelectedAvatar: 2,
    version: '0.1.0',
    ...overrides,
  };
}

async function exchange(socket, doc) {
  const reply = next(socket, 'savedata');
  socket.emit('savedata', doc);
  return reply;
}

test('save documents', async (t) => {
  // Many exchanges on one connection: the per-connection limits are tested elsewhere.
  const svc = await startTestService({ limits: { rates: { savedata: { rate: 1000, burst: 1000 } }, store: { devicesPerConnection: 100 } } });
  t.after(() => svc.close());
  const { socket } = await registered(svc.ports.roomPort);
  t.after(() => socket.close());

  await t.test('the first document is stored and answered with the service copy', async () => {
    const reply = await exchange(socket, saveDoc());
    const r = reply.result;
    assert.equal(r.deviceid, 'device-1');
    assert.equal(r.toplam_sure, 120);
    assert.equal(r.coin, 500);
    assert.equal(r.inventory, '0,1000,2000');
    assert.match(r.userid, /^\d{9}$/);
    assert.ok(!Number.isNaN(Date.parse(r.dt)));
    for (const k of [
      'toplam_sure',
      'coin',
      'inventory',
      'kayittarihi',
      'ServerNick',
      'toplam_puan',
      'toplam_oyun',
      'FirstCase',
      'rewardClaimDate',
      'SelectedFlag',
      'SelectedAvatar',
    ]) {
      assert.ok(k in r, k);
    }
  });

  await t.test('the copy with more play time wins; the player id stays', async () => {
    const first = (await exchange(socket, saveDoc({ deviceid: 'device-2', toplam_sure: 300, coin: 900 }))).result;
    // A device with less play time (say a reinstall) gets the service's copy back.
    const behind = (await exchange(socket, saveDoc({ deviceid: 'device-2', toplam_sure: 10, coin: 0 }))).result;
    assert.equal(behind.toplam_sure, 300);
    assert.equal(behind.coin, 900);
    assert.equal(behind.userid, first.userid);
    // Equal play time: the newer document replaces the old one.
    const level = (await exchange(socket, saveDoc({ deviceid: 'device-2', toplam_sure: 300, coin: 950 }))).result;
    assert.equal(level.coin, 950);
    const ahead = (await exchange(socket, saveDoc({ deviceid: 'device-2', toplam_sure: 301, coin: 10 }))).result;
    assert.equal(ahead.toplam_sure, 301);
    assert.equal(ahead.coin, 10);
    assert.equal(ahead.userid, first.userid);
  });

  await t.test('service-owned fields cannot be set by the client', async () => {
    const r = (await exchange(socket, saveDoc({ deviceid: 'device-3', userid: 'mine', _id: 'x', dt: 'never' }))).result;
    assert.notEqual(r.userid, 'mine');
    assert.equal(r._id, 'device-3');
    assert.notEqual(r.dt, 'never');
  });

  await t.test('a bad document changes nothing and is answered without "result"', async () => {
    const before = svc.store.loadDocument('device-1');
    const cases = [
      'not an object',
      [saveDoc()],
      saveDoc({ deviceid: '' }),
      saveDoc({ deviceid: 42 }),
      saveDoc({ deviceid: 'a\nb' }),
      saveDoc({ deviceid: 'x'.repeat(129) }),
      saveDoc({ toplam_sure: '999999' }),
      saveDoc({ toplam_sure: -5 }),
      saveDoc({ inventory: 'x'.repeat(300 * 1024) }),
      saveDoc({ coin: '500' }),
      saveDoc({ inventory: [0, 1000] }),
      saveDoc({ SelectedAvatar: '2' }),
      saveDoc({ FirstCase: true }),
      saveDoc({ ServerNick: null }),
      // Numbers the client keeps in 32-bit integers: whole, never negative, in range. A stored
      // 120.9 would make the client restore 120 and then restore again on every exchange.
      saveDoc({ toplam_sure: 120.9 }),
      saveDoc({ toplam_sure: 1e308 }),
      saveDoc({ toplam_sure: 2 ** 31 }),
      saveDoc({ coin: -99999 }),
      saveDoc({ coin: 1e20 }),
      saveDoc({ coin: 0.5 }),
      saveDoc({ toplam_puan: -1 }),
      saveDoc({ toplam_oyun: 2 ** 31 }),
      saveDoc({ SelectedAvatar: -2 }),
      saveDoc({ SelectedAvatar: 1.5 }),
      // The inventory's stored text form only.
      saveDoc({ inventory: '0,a' }),
      saveDoc({ inventory: '0,,1' }),
      saveDoc({ inventory: '0, 1' }),
      saveDoc({ inventory: '0,1,' }),
      saveDoc({ inventory: '-1' }),
      saveDoc({ inventory: '2147483648' }),
      saveDoc({ ServerNick: 'n'.repeat(65) }),
      saveDoc({ version: 'v'.repeat(65) }),
      saveDoc({ secret: 'too-short' }),
      saveDoc({ secret: 'x'.repeat(129) }),
      saveDoc({ secret: 1234567890123456 }),
      saveDoc({ secret: 'sixteen-chars-\n!' }),
    ];
    // A copy without what a restore needs would win on play time and then never restore.
    for (const k of ['toplam_sure', 'coin', 'inventory', 'kayittarihi', 'ServerNick', 'toplam_puan', 'toplam_oyun']) {
      const doc = saveDoc({ toplam_sure: 99999 });
      delete doc[k];
      cases.push(doc);
    }
    for (const doc of cases) {
      const reply = await exchange(socket, doc);
      assert.ok(!('result' in reply), JSON.stringify(reply).slice(0, 80));
      assert.equal(typeof reply.error, 'string');
    }
    assert.deepEqual(svc.store.loadDocument('device-1'), before);
  });

  await t.test('values at the edges of their ranges are stored', async () => {
    const cases = [
      { coin: 2 ** 31 - 1, toplam_puan: 0, toplam_oyun: 2 ** 31 - 1 },
      { toplam_sure: 2 ** 31 - 1, inventory: '' },
      { SelectedAvatar: -1, inventory: '2147483647,0,0' },
      { ServerNick: 'n'.repeat(64), secret: 's'.repeat(16) },
    ];
    for (const [i, fields] of cases.entries()) {
      const reply = await exchange(socket, saveDoc({ deviceid: `edge-${i}`, ...fields }));
      assert.ok(reply.result, `${JSON.stringify(fields)}: ${reply.error}`);
    }
  });
});

const SECRET = 'c0ffee-device-secret-0123456789';

test("the device secret guards a device's progress", async (t) => {
  const svc = await startTestService();
  t.after(() => svc.close());
  const owner = await registered(svc.ports.roomPort);
  const other = await registered(svc.ports.roomPort);
  t.after(() => [owner, other].forEach((c) => c.socket.close()));
  const deviceid = 'device-guarded';
  const from = logLines.length;

  const first = (await exchange(owner.socket, saveDoc({ deviceid, secret: SECRET, toplam_sure: 500, coin: 900 }))).result;
  assert.equal(first.coin, 900);
  assert.ok(!('secret' in first));
  const stored = svc.store.db.prepare('SELECT doc, secret_hash FROM savedata WHERE deviceid = ?').get(deviceid);
  assert.ok(!stored.doc.includes(SECRET) && !stored.secret_hash.includes(SECRET));

  // Someone who knows only the device id reads nothing and replaces nothing.
  for (const doc of [saveDoc({ deviceid, toplam_sure: 0 }), saveDoc({ deviceid, toplam_sure: 501, coin: 0, secret: 'someone-else-guessing' })]) {
    const reply = await exchange(other.socket, doc);
    assert.deepEqual(reply, { error: 'bad-secret' });
  }
  assert.equal(svc.store.loadDocument(deviceid).doc.coin, 900);
  assert.equal(svc.store.saveHistory(deviceid).length, 0);

  // A reinstall keeps the secret: its empty store is restored from the service.
  const reinstall = (await exchange(other.socket, saveDoc({ deviceid, secret: SECRET, toplam_sure: 0, coin: 0 }))).result;
  assert.deepEqual([reinstall.toplam_sure, reinstall.coin, reinstall.userid], [500, 900, first.userid]);

  const lines = logLines.slice(from);
  assert.ok(
    lines.some((l) => l.includes('WARN') && l.includes('bad-secret')),
    lines.join('\n'),
  );
  assert.ok(!lines.some((l) => l.includes(deviceid) || l.includes(SECRET)), lines.join('\n'));
});

test('every replaced copy stays in the device history', async (t) => {
  const svc = await startTestService();
  t.after(() => svc.close());
  const { socket } = await registered(svc.ports.roomPort);
  t.after(() => socket.close());
  const deviceid = 'device-h';
  for (const [toplam_sure, coin] of [
    [100, 1],
    [100, 1], // the same copy again adds nothing
    [200, 2],
    [150, 0], // behind: the service copy stays, nothing replaced
    [300, 3],
  ]) {
    await exchange(socket, saveDoc({ deviceid, secret: SECRET, toplam_sure, coin }));
  }
  const history = svc.store.saveHistory(deviceid);
  assert.deepEqual(
    history.map((h) => [h.doc.toplam_sure, h.doc.coin]),
    [
      [100, 1],
      [200, 2],
    ],
  );
  assert.ok(history.every((h) => !('secret' in h.doc)));
  assert.equal(svc.store.loadDocument(deviceid).doc.coin, 3);
});

test('copies stored before the checks and the secret', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelto-save-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const file = path.join(dir, 'old.db');
  const db = new Database(file);
  db.exec(`CREATE TABLE savedata (deviceid TEXT PRIMARY KEY, userid TEXT NOT NULL UNIQUE, doc TEXT NOT NULL,
    toplam_sure REAL NOT NULL, updated TEXT NOT NULL)`);
  const put = db.prepare("INSERT INTO savedata VALUES (?, ?, ?, ?, '2024-01-01T00:00:00.000Z')");
  put.run('old-fraction', '100000001', JSON.stringify(saveDoc({ deviceid: 'old-fraction', toplam_sure: 120.9, coin: 7 })), 120.9);
  put.run('old-huge', '100000002', JSON.stringify(saveDoc({ deviceid: 'old-huge', toplam_sure: 1e308 })), 1e308);
  put.run('old-plain', '100000003', JSON.stringify(saveDoc({ deviceid: 'old-plain', toplam_sure: 50, coin: 5 })), 50);
  db.close();
  const svc = await startTestService({ db: file });
  t.after(() => svc.close());
  const { socket } = await registered(svc.ports.roomPort);
  t.after(() => socket.close());

  // A fraction is read as the client reads it: the copy is still served (whole) to a device
  // behind it, and 120 against a local 120 restores nothing.
  const behind = (await exchange(socket, saveDoc({ deviceid: 'old-fraction', toplam_sure: 100, coin: 0 }))).result;
  assert.deepEqual([behind.toplam_sure, behind.coin], [120, 7]);
  const level = (await exchange(socket, saveDoc({ deviceid: 'old-fraction', toplam_sure: 120, coin: 8 }))).result;
  assert.deepEqual([level.toplam_sure, level.coin], [120, 8]);
  // A copy no client could restore from is set aside instead of blocking the device for ever.
  const huge = (await exchange(socket, saveDoc({ deviceid: 'old-huge', toplam_sure: 10 }))).result;
  assert.equal(huge.toplam_sure, 10);
  assert.equal(svc.store.unreadableCount('old-huge'), 1);
  // A copy from before the secret is claimed by the first secret presented, then guarded.
  const claimed = (await exchange(socket, saveDoc({ deviceid: 'old-plain', secret: SECRET, toplam_sure: 0 }))).result;
  assert.deepEqual([claimed.coin, claimed.userid], [5, '100000003']);
  assert.deepEqual(await exchange(socket, saveDoc({ deviceid: 'old-plain', toplam_sure: 0 })), { error: 'bad-secret' });
});

test('an unreadable stored copy is set aside, never served, and the device copy takes over', async (t) => {
  const svc = await startTestService();
  t.after(() => svc.close());
  const { socket } = await registered(svc.ports.roomPort);
  t.after(() => socket.close());
  const first = (await exchange(socket, saveDoc({ deviceid: 'device-x', toplam_sure: 900 }))).result;
  svc.store.db.prepare('UPDATE savedata SET doc = ? WHERE deviceid = ?').run('{"coin": 5', 'device-x');

  const reply = (await exchange(socket, saveDoc({ deviceid: 'device-x', toplam_sure: 100, coin: 42 }))).result;
  assert.equal(reply.coin, 42);
  assert.equal(reply.toplam_sure, 100);
  assert.equal(reply.userid, first.userid);
  assert.equal(svc.store.unreadableCount('device-x'), 1);
  assert.equal(svc.store.loadDocument('device-x').doc.coin, 42);
});

test('save documents survive a restart', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelto-save-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const db = path.join(dir, 'zelto.db');
  let svc = await startTestService({ db });
  let c = await registered(svc.ports.roomPort);
  const stored = (await exchange(c.socket, saveDoc({ deviceid: 'device-r', toplam_sure: 500, coin: 77 }))).result;
  c.socket.close();
  await svc.close();

  svc = await startTestService({ db });
  t.after(() => svc.close());
  c = await registered(svc.ports.roomPort);
  t.after(() => c.socket.close());
  const fresh = (await exchange(c.socket, saveDoc({ deviceid: 'device-r', toplam_sure: 0, coin: 0 }))).result;
  assert.equal(fresh.coin, 77);
  assert.equal(fresh.userid, stored.userid);
});
