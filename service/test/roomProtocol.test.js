'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestService, honestReplay, next, collect, joined, silentFor, until } = require('./helpers');

const ROOM = 'Parkour-Highline';

test('room protocol', async (t) => {
  const svc = await startTestService({ posRateHz: 20 });
  const port = svc.ports.roomPort;
  t.after(() => svc.close());
  let roomNo = 0;
  // Each subtest gets a fresh room so rosters and scores do not leak between them.
  const pair = async () => {
    const room = `${ROOM}-${++roomNo}`;
    const a = await joined(port, room);
    const b = await joined(port, room);
    t.after(() => {
      a.socket.close();
      b.socket.close();
    });
    return { room, a, b };
  };

  await t.test('"playersinfo" lists every member by id, with what others may see', async () => {
    const { a, b } = await pair();
    const rosters = collect(a.socket, 'playersinfo');
    b.socket.emit('playerinfo', {
      nick: 'TwentyCharacterNick!',
      rank_str: 'Silver II',
      rank_id: 4,
      score: 1200.7,
      flag_id: 'tr',
      avatar_id: 3,
      inv_value: 12345,
      knife_id: 7,
      glove_id: 1002,
      cape_str: 'cape-2003',
      playereffect_str: 'playereffect-3001',
      guid: 'private-guid',
      userid: 'private-userid',
    });
    await until(() => rosters.some((r) => r.res[b.id] && r.res[b.id].rank_id === 4), 'b described');
    const last = rosters.at(-1).res;
    assert.deepEqual(last[b.id], {
      nick: 'TwentyCharacter',
      rank_str: 'Silver II',
      rank_id: 4,
      score: 1200,
      flag_id: 'tr',
      avatar_id: 3,
      inv_value: 12345,
      knife_id: 7,
      glove_id: 1002,
      cape_str: 'cape-2003',
      playereffect_str: 'playereffect-3001',
    });
    // A member that sent no description yet is listed too, so its avatar is kept.
    assert.deepEqual(Object.keys(last[a.id]).sort(), ['nick', 'rank_id', 'rank_str', 'score']);
    assert.match(last[a.id].nick, /^Player\d{4}$/);
  });

  await t.test('"playersPos" relays moves at a fixed rate, never echoing the own entry', async () => {
    const { a, b } = await pair();
    const toA = collect(a.socket, 'playersPos');
    const toB = collect(b.socket, 'playersPos');
    b.socket.emit('move', { x: 1.5, y: 2, z: -3, lx: 0, ly: 0, lz: 0, ry: 0.25, rw: 0.97, pr: 'Platform-1' });
    await until(() => toA.length > 0, 'a position for a');
    assert.deepEqual(toA[0], { res: { [b.id]: { id: b.id, x: 1.5, y: 2, z: -3, lx: 0, ly: 0, lz: 0, ry: 0.25, rw: 0.97, pr: 'Platform-1' } } });
    // Many moves between two ticks collapse into one message with the latest pose.
    for (let i = 0; i < 20; i++) b.socket.emit('move', { x: i, y: 0, z: 0, ry: 0, rw: 1 });
    await until(() => toA.length > 1 && toA.at(-1).res[b.id].x === 19, 'latest pose');
    assert.ok(toA.length <= 4, `${toA.length} messages for 21 moves`);
    assert.equal(toA.at(-1).res[b.id].pr, '-');
    // Nobody else moved: b hears nothing about itself.
    assert.deepEqual(toB, []);
    // Standing still sends nothing.
    const count = toA.length;
    await new Promise((r) => setTimeout(r, 200));
    assert.equal(toA.length, count);
  });

  await t.test('a newcomer gets the poses known so far', async () => {
    const { room, a } = await pair();
    a.socket.emit('move', { x: 9, y: 8, z: 7, ry: 0, rw: 1 });
    await new Promise((r) => setTimeout(r, 100));
    const c = await joined(port, room);
    t.after(() => c.socket.close());
    // The pose came with the join, before a listener could be set: leave and come back to see it.
    const poses = collect(c.socket, 'playersPos');
    c.socket.emit('joinroom', { room: 'Parkour-Elsewhere' });
    c.socket.emit('joinroom', { room });
    await until(() => poses.some((p) => p.res[a.id] && p.res[a.id].x === 9), 'known pose of a');
  });

  await t.test('"trap" is echoed to every member including the sender', async () => {
    const { a, b } = await pair();
    const atA = next(a.socket, 'trap');
    const atB = next(b.socket, 'trap');
    b.socket.emit('trap', { nick: 'bob', trapIdx: 3 });
    assert.deepEqual(await atA, { trapIdx: 3, nick: 'bob' });
    assert.deepEqual(await atB, { trapIdx: 3, nick: 'bob' });
  });

  await t.test('malformed traps are not echoed', async () => {
    const { a, b } = await pair();
    for (const trapIdx of [-1, 1.5, '2', null, undefined]) b.socket.emit('trap', { nick: 'bob', trapIdx });
    assert.ok(await silentFor(a.socket, 'trap', 200));
  });

  await t.test('"levelcomplete" crowns the king for the room and for later joiners', async () => {
    const { room, a, b } = await pair();
    const atA = next(a.socket, 'levelcomplete');
    const atB = next(b.socket, 'levelcomplete');
    b.socket.emit('levelcomplete', { nick: 'bob [00:12.400]', score: 300, time: 12.4 });
    const want = { res: { nick: 'bob [00:12.400]', time: 12.4, score: 300 } };
    assert.deepEqual(await atA, want);
    assert.deepEqual(await atB, want);
    const kingTold = [];
    const c = await joined(port, room);
    t.after(() => c.socket.close());
    c.socket.on('levelcomplete', (p) => kingTold.push(p));
    c.socket.emit('joinroom', { room: 'Parkour-Elsewhere' });
    c.socket.emit('joinroom', { room });
    await until(() => kingTold.length > 0, 'king for the newcomer');
    assert.deepEqual(kingTold[0], want);
  });

  await t.test('"chatking" and "chatmessage" reach the room, cut to their limits', async () => {
    const { a, b } = await pair();
    const king = next(a.socket, 'chatking');
    b.socket.emit('chatking', { newking: 'AVeryLongKingName123' });
    assert.deepEqual(await king, { newking: 'AVeryLongKingNa' });
    const msg = next(a.socket, 'chatmessage');
    b.socket.emit('chatmessage', { msg: `  ${'m'.repeat(100)}  `, nick: 'TwentyCharacterNick!' });
    const got = await msg;
    assert.equal(got.msg, 'm'.repeat(80));
    assert.equal(got.nick, 'TwentyCharacter');
    assert.match(got.numb, /^\d{4}$/);
    b.socket.emit('chatmessage', { msg: '   ', nick: 'x' });
    assert.ok(await silentFor(a.socket, 'chatmessage', 150));
  });

  await t.test('"newscore" keeps each player\'s best time and sends scores and ranking', async () => {
    const { a, b, room } = await pair();
    const score = (sock, guid, nick, time) => {
      const s = next(a.socket, 'scores');
      const r = next(sock, 'ranking');
      sock.emit('newscore', {
        nick: `${nick} [x]`,
        score: 10,
        time,
        str_time: `t${time}`,
        str_nick: nick,
        guid,
        flag: 'de',
        rank: 'Gold',
        replay: honestReplay(room, time, 10),
      });
      return Promise.all([s, r]);
    };
    let [scores, ranking] = await score(b.socket, 'g-b', 'bob', 20.5);
    assert.deepEqual(scores, { scores: [{ flag: 'de', nick: 'bob', time: 't20.5', rank: 'Gold', listing: '1', verified: true }] });
    assert.equal(ranking.besttime, 't20.5');
    assert.equal(ranking.rank, 1);
    assert.equal(ranking.count, 1);
    [scores, ranking] = await score(a.socket, 'g-a', 'ann', 15);
    assert.deepEqual(
      scores.scores.map((r) => [r.nick, r.listing]),
      [
        ['ann', '1'],
        ['bob', '2'],
      ],
    );
    assert.deepEqual([ranking.rank, ranking.count], [1, 2]);
    // A slower run does not replace the best time.
    [scores, ranking] = await score(a.socket, 'g-a', 'ann', 30);
    assert.equal(scores.scores[0].time, 't15');
    assert.equal(ranking.besttime, 't15');
    [, ranking] = await score(b.socket, 'g-b', 'bob', 25);
    assert.deepEqual([ranking.besttime, ranking.rank, ranking.count], ['t20.5', 2, 2]);
  });

  await t.test('a member that leaves is announced and dropped from the roster', async () => {
    const { a, b } = await pair();
    const rosters = collect(a.socket, 'playersinfo');
    const left = next(a.socket, 'leaveroom');
    b.socket.close();
    assert.deepEqual(await left, { id: b.id });
    await until(() => rosters.length > 0 && !(b.id in rosters.at(-1).res), 'roster without b');
  });

  await t.test('the menu lobby gets identifiers once and no room traffic', async () => {
    const m1 = await joined(port, 'menu');
    const m2 = await joined(port, 'menu');
    t.after(() => {
      m1.socket.close();
      m2.socket.close();
    });
    const ads = collect(m1.socket, 'adsupdate');
    m1.socket.emit('joinroom', { room: 'menu', v: '0.1.0', c: 3 });
    m1.socket.emit('joinroom', { room: 'menu', v: '0.1.0', c: 3 });
    m2.socket.emit('move', { x: 1, y: 1, z: 1 });
    m2.socket.emit('trap', { trapIdx: 1 });
    assert.ok(await silentFor(m1.socket, 'playersPos', 200));
    assert.ok(await silentFor(m1.socket, 'trap', 10));
    assert.ok(await silentFor(m1.socket, 'playersinfo', 10));
    // Identifiers come with the first lobby join of a connection only (before this collector).
    assert.deepEqual(ads, []);
    const fresh = await joined(port, 'Surf-Kitsune');
    t.after(() => fresh.socket.close());
    const got = next(fresh.socket, 'adsupdate');
    fresh.socket.emit('joinroom', { room: 'menu' });
    const doc = await got;
    for (const key of ['andinters', 'andreward', 'iosinters', 'iosreward', 'fb_and_inters', 'fb_and_reward', 'fb_ios_inters', 'fb_ios_reward']) {
      assert.equal(typeof doc[key], 'string', key);
    }
  });
});
