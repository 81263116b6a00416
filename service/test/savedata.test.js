'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startTestService, next, registered } = require('./helpers');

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
  const svc = await startTestService();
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
    const ahead = (await exchange(socket, saveDoc({ deviceid: 'device-2', toplam_sure: 301.5, coin: 10 }))).result;
    assert.equal(ahead.toplam_sure, 301.5);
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
