'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startTestService, joined, getJson, logLines, until } = require('./helpers');

const CONFIG_KEYS = {
  ids: 'object',
  wait: 'number',
  waitfirst: 'number',
  ads_max_prob: 'number',
  adnet3_inters_factor: 'number',
  adnet3_inters_factor_android: 'number',
  adnet3_inters_factor_ios: 'number',
  tutorial_enabled: 'boolean',
  failtime: 'number',
  reset_playerinfosent: 'boolean',
  boost: 'boolean',
  boosttime: 'number',
  boostfactor: 'number',
  extracase: 'boolean',
  extracasecount: 'number',
  extracasetime: 'number',
  SocketStatsEnabled: 'boolean',
  SocketStatsUrl: 'string',
  SocketStatsFreq: 'number',
  ScoreboardReklamBekle: 'number',
  tps_button_disabled: 'boolean',
  url_stats_api: 'string',
  analytics_http_enabled: 'boolean',
  analog_bunny_mult: 'number',
  maxplayer: 'number',
  controlid: 'number',
  forcecontrol: 'boolean',
  JumpForceKolaylastirPuan: 'number',
  JumpForceKolaylastir: 'number',
  servers: 'object',
};

test('information service and configuration host', async (t) => {
  const svc = await startTestService({ peers: [{ name: 'peer-1', ipport: '127.0.0.2:9999' }] });
  const { httpPort, roomPort, telemetryPort } = svc.ports;
  const get = (p, init) => getJson(httpPort, p, init);
  t.after(() => svc.close());

  await t.test('/servers lists complete socket addresses', async () => {
    const r = await get('/servers');
    assert.equal(r.status, 200);
    assert.match(r.type, /^application\/json/);
    assert.deepEqual(
      r.json.servers.map((s) => s.name),
      ['local', 'peer-1'],
    );
    assert.equal(r.json.servers[0].url, `ws://127.0.0.1:${roomPort}/socket.io/?EIO=4&transport=websocket`);
    assert.equal(r.json.servers[1].url, 'ws://127.0.0.2:9999/socket.io/?EIO=4&transport=websocket');
    for (const s of r.json.servers) assert.equal(typeof s.online, 'number');
  });

  await t.test('/map/<room> puts this server first with its room count', async () => {
    const c = await joined(roomPort, 'Casual-Dust-Easy');
    t.after(() => c.socket.close());
    const r = await get('/map/Casual-Dust-Easy');
    assert.equal(r.status, 200);
    assert.deepEqual(r.json.mapinfos, [
      { map: 'Casual-Dust-Easy', ipport: `127.0.0.1:${roomPort}`, server: 'local', user: 1 },
      { map: 'Casual-Dust-Easy', ipport: '127.0.0.2:9999', server: 'peer-1', user: 0 },
    ]);
    // Percent-encoded segments are decoded before use.
    const enc = await get(`/map/${encodeURIComponent('Parkour-Ice Cave')}`);
    assert.equal(enc.json.mapinfos[0].map, 'Parkour-Ice Cave');
  });

  await t.test('/infototal counts players per room, lobby left out', async () => {
    const a = await joined(roomPort, 'Surf-Kitsune');
    const b = await joined(roomPort, 'Surf-Kitsune');
    const m = await joined(roomPort, 'menu');
    t.after(() => [a, b, m].forEach((c) => c.socket.close()));
    const r = await get('/infototal');
    assert.equal(r.status, 200);
    assert.equal(r.json.roomlimit, 16);
    assert.ok(r.json.totaluser >= 3);
    assert.ok(!Number.isNaN(Date.parse(r.json.dt)));
    assert.deepEqual(
      r.json.mapstotal.find((e) => e.map === 'Surf-Kitsune'),
      { map: 'Surf-Kitsune', online: 2 },
    );
    assert.equal(
      r.json.mapstotal.find((e) => e.map === 'menu'),
      undefined,
    );
    const names = r.json.mapstotal.map((e) => e.map);
    assert.equal(new Set(names).size, names.length);
  });

  await t.test('/date is the UTC date as plain text dd.MM.yyyy', async () => {
    const r = await get('/date');
    assert.equal(r.status, 200);
    assert.match(r.type, /^text\/plain/);
    const d = new Date();
    const want = `${String(d.getUTCDate()).padStart(2, '0')}.${String(d.getUTCMonth() + 1).padStart(2, '0')}.${d.getUTCFullYear()}`;
    assert.equal(r.body, want);
  });

  await t.test('/code gives a stable code per room with players, and /room reads it back', async () => {
    const here = await joined(roomPort, 'Parkour-Highline');
    const there = await joined(roomPort, 'Parkour-Canyon');
    t.after(() => [here, there].forEach((c) => c.socket.close()));
    const c1 = (await get('/code/local/Parkour-Highline')).json;
    const c2 = (await get('/code/local/Parkour-Highline')).json;
    const other = (await get('/code/local/Parkour-Canyon')).json;
    assert.equal(c1.error, '');
    assert.equal(c1.doc._id, c2.doc._id);
    assert.notEqual(c1.doc._id, other.doc._id);
    assert.ok(Number.isInteger(c1.doc._id));
    for (const k of ['ip', 'status', 'room', 'server', 'ipport']) assert.equal(typeof c1.doc[k], 'string', k);
    assert.equal(c1.doc.ipport, `127.0.0.1:${roomPort}`);
    assert.ok(!Number.isNaN(Date.parse(c1.doc.dt)));

    const r = (await get(`/room/${c1.doc._id}`)).json;
    assert.equal(r.error, '');
    assert.equal(r.code, c1.doc._id);
    assert.deepEqual([r.doc.room, r.doc.server, r.doc.ipport], ['Parkour-Highline', 'local', `127.0.0.1:${roomPort}`]);
    for (const k of ['mapid', 'mapver', 'ip', 'status', 'chatipport', 'mapname', 'nick']) assert.equal(typeof r.doc[k], 'string', k);
    assert.equal(typeof r.doc.featured, 'number');
  });

  await t.test('/code refuses rooms nobody is in', async () => {
    const m = await joined(roomPort, 'menu');
    t.after(() => m.socket.close());
    for (const p of ['/code/local/Parkour-Nobody', '/code/local/menu', '/code/peer-1/Parkour-Highline']) {
      const r = await get(p);
      assert.equal(r.status, 404, p);
      assert.equal(r.json.error, 'room-has-no-players', p);
      assert.equal(r.json.doc, null, p);
    }
    // A room that empties keeps its code for a friend on the way, but gets no new one.
    const c = await joined(roomPort, 'Surf-Brief');
    const code = (await get('/code/local/Surf-Brief')).json.doc._id;
    await new Promise((resolve) => {
      c.socket.once('disconnect', resolve);
      c.socket.close();
    });
    await until(() => svc.rooms.count('Surf-Brief') === 0, 'the room to empty');
    assert.equal((await get('/code/local/Surf-Brief')).status, 404);
    assert.equal((await get(`/room/${code}`)).json.doc.room, 'Surf-Brief');
  });

  await t.test('/room errors are texts the player can read', async () => {
    const cases = [
      ['/room/1', 'room-not-found'],
      ['/room/abc', 'invalid-room-code'],
      ['/room/1%20OR%201=1', 'invalid-room-code'],
      ['/room/', 'invalid-room-code'],
    ];
    for (const [p, error] of cases) {
      const r = await get(p);
      assert.equal(r.status, 200, p);
      assert.equal(r.json.error, error, p);
      assert.equal(typeof r.json.doc, 'object', p);
    }
  });

  await t.test('/code for an unknown server is an error', async () => {
    const r = await get('/code/nowhere/Parkour-Highline');
    assert.equal(r.status, 404);
    assert.equal(r.json.error, 'server-not-found');
  });

  await t.test('/zelto-config.json holds every key with its type', async () => {
    const r = await get('/zelto-config.json');
    assert.equal(r.status, 200);
    for (const [k, type] of Object.entries(CONFIG_KEYS)) assert.equal(typeof r.json[k], type, k);
    assert.ok(r.json.failtime > 0 && r.json.maxplayer > 0 && r.json.analog_bunny_mult > 0);
    assert.equal(r.json.SocketStatsUrl, `ws://127.0.0.1:${telemetryPort}/socket.io/?EIO=4&transport=websocket`);
    // Telemetry is switched on by a deployment's document, not by the built-in one.
    assert.equal(r.json.SocketStatsEnabled, false);
    for (const k of ['boosttime', 'boostfactor', 'extracasecount', 'extracasetime', 'SocketStatsFreq']) assert.ok(r.json[k] > 0, k);
    assert.ok(r.json.ids.length > 0);
    for (const set of r.json.ids) {
      assert.ok(Number.isInteger(set.freq) && set.freq > 0);
      for (const k of ['alias', 'andinters', 'andreward', 'iosinters', 'iosreward', 'adnet3_and_gameid', 'adnet3_ios_gameid']) {
        assert.equal(typeof set[k], 'string', k);
      }
    }
  });

  await t.test('/zelto-update.json and /zelto-offers.json', async () => {
    const u = (await get('/zelto-update.json')).json;
    for (const k of ['android_version', 'android_url', 'android_message', 'ios_version', 'ios_url', 'ios_message', 'adnet3_ratio']) {
      assert.equal(typeof u[k], 'string', k);
    }
    assert.ok(Number.isFinite(parseFloat(u.adnet3_ratio)));
    const o = (await get('/zelto-offers.json')).json;
    assert.ok(o.offers.length > 0);
    assert.ok(o.offers.some((x) => x.region === 'global'));
    for (const offer of o.offers) {
      for (const k of ['region', 'appname', 'android_package', 'fullurl', 'zelto_knife']) assert.equal(typeof offer[k], 'string', k);
    }
  });

  // The house video ad: this game's publisher picks an ad whose video the same host serves.
  await t.test('/zelto-videoads.json names a video the service serves', async () => {
    const d = (await get('/zelto-videoads.json')).json;
    const pub = d.publishers.find((p) => p.pubid === 'zelto_android');
    assert.ok(pub && pub.active_android);
    const ad = d.ads.find((a) => a.id === pub.rates[0].gameid);
    assert.ok(ad, 'the rate names an ad of the document');
    const url = new URL(ad.video_url);
    assert.equal(url.port, String(httpPort));
    const res = await fetch(`http://127.0.0.1:${httpPort}${url.pathname}`);
    assert.equal(res.status, 200);
    assert.equal(res.headers.get('content-type'), 'video/x-msvideo');
    const body = Buffer.from(await res.arrayBuffer());
    assert.equal(body.subarray(8, 12).toString(), 'AVI ');
    assert.equal((await fetch(`http://127.0.0.1:${httpPort}/media/..%2Fpackage.json`)).status, 404);
  });

  await t.test('unknown paths, bad encodings and other methods are JSON errors', async () => {
    const cases = [
      ['/', 404, 'not-found'],
      ['/nothing', 404, 'not-found'],
      ['/servers/extra', 404, 'not-found'],
      ['/map', 404, 'not-found'],
      ['/code/local', 404, 'not-found'],
      ['/map/%E0%A4%A', 400, 'bad-path-encoding'],
      ['/map/%0Abad', 400, 'bad-room-name'],
      [`/map/${'x'.repeat(65)}`, 400, 'bad-room-name'],
      ['/code/local/%0Abad', 400, 'bad-room-name'],
      ['/__proto__', 404, 'not-found'],
      ['/constructor', 404, 'not-found'],
    ];
    for (const [p, status, error] of cases) {
      const r = await get(p);
      assert.equal(r.status, status, p);
      assert.equal(r.json.error, error, p);
    }
    const post = await get('/servers', { method: 'POST', body: '{}' });
    assert.equal(post.status, 405);
    assert.equal(post.json.error, 'method-not-allowed');
    const head = await fetch(`http://127.0.0.1:${httpPort}/servers`, { method: 'HEAD' });
    assert.equal(head.status, 200);
    assert.equal(await head.text(), '');
  });
});

test('a full room is placed on no server of its own', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelto-docs-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  fs.writeFileSync(path.join(dir, 'zelto-config.json'), JSON.stringify({ maxplayer: 1, failtime: 2, wait: 'ninety', ids: { freq: 1 }, extra_key: 'kept' }));
  fs.writeFileSync(path.join(dir, 'zelto-update.json'), '{ not json');
  const before = logLines.length;
  const svc = await startTestService({ docsDir: dir, fixedDate: '05.11.2024' });
  t.after(() => svc.close());
  const { httpPort, roomPort } = svc.ports;

  // Overrides replace single keys; a key of the wrong type and a malformed override file are
  // reported and ignored.
  const config = (await getJson(httpPort, '/zelto-config.json')).json;
  assert.equal(config.maxplayer, 1);
  assert.equal(config.failtime, 2);
  assert.equal(config.extra_key, 'kept');
  assert.equal(config.wait, 90);
  assert.ok(Array.isArray(config.ids) && config.ids.length > 0);
  const errors = logLines.slice(before).filter((l) => l.includes('ERROR'));
  assert.ok(errors.some((l) => l.includes('"wait"')) && errors.some((l) => l.includes('"ids"')), errors.join('\n'));
  assert.equal(typeof (await getJson(httpPort, '/zelto-update.json')).json.android_version, 'string');
  assert.ok(logLines.slice(before).some((l) => l.includes('ERROR') && l.includes('zelto-update.json')));
  assert.equal((await getJson(httpPort, '/date')).body, '05.11.2024');

  assert.equal((await getJson(httpPort, '/map/Surf-Kitsune')).json.mapinfos.length, 1);
  const c = await joined(roomPort, 'Surf-Kitsune');
  t.after(() => c.socket.close());
  assert.deepEqual((await getJson(httpPort, '/map/Surf-Kitsune')).json, { mapinfos: [] });
  assert.equal((await getJson(httpPort, '/infototal')).json.roomlimit, 1);
});
