'use strict';
// The room tick: what changed in each game room since the last tick, sent once per member, and
// the guard against members that stop reading.
//
// Every text is encoded once per tick and room and handed to the Engine.IO connection as a
// ready Socket.IO packet, so a tick costs one JSON encoding per change, not one per recipient:
// - leaves ("leaveroom" and "disconnected" {"id"}), in the order they happened;
// - the roster ("playersinfo"), whole, when it changed: the client drops every avatar it does
//   not list, so a partial roster would remove players;
// - the poses that moved ("playersPos"): one message per member with every other member that
//   moved. Members that did not move share one encoded message; each mover gets it without its
//   own entry.
// A text every member of a room gets is also framed once as a WebSocket frame (as Socket.IO's
// own broadcasts are), so the transport writes those bytes without encoding per member.
// The rooms are spread over the tick period in slots (see createRoomTicker): a tick of every room
// at once wrote to every connection in one burst, and the last members of the burst waited for
// all the others (with 1,000 players a burst of about 20 ms, most of it in the kernel's writes).

const path = require('node:path');
const { Rooms } = require('./rooms');

// The ws library the Engine.IO transport sends with (its frames must be that Sender's).
const Sender = (() => {
  try {
    const ws = require(require.resolve('ws', { paths: [path.dirname(require.resolve('engine.io'))] }));
    return ws.Sender && typeof ws.Sender.frame === 'function' ? ws.Sender : null;
  } catch {
    return null;
  }
})();

// One packet for every member of a room: the text, and its WebSocket frame when one can be made.
function shared(packet) {
  if (!Sender) return { packet, opts: undefined };
  const frame = Sender.frame(Buffer.from(`4${packet}`), { readOnly: false, mask: false, rsv1: false, opcode: 1, fin: true });
  return { packet, opts: { wsPreEncodedFrame: frame } };
}

// Engine.IO fills in the options object it is given, so each write gets its own.
function writeShared(conn, s) {
  if (s.opts) conn.write(s.packet, { wsPreEncodedFrame: s.opts.wsPreEncodedFrame });
  else conn.write(s.packet);
}

// A Socket.IO event packet of the default namespace, as its encoder writes it ("2" + JSON).
function eventPacket(event, json) {
  return `2[${JSON.stringify(event)},${json}]`;
}

function posesPacket(fragments) {
  return eventPacket('playersPos', `{"res":{${fragments.join(',')}}}`);
}

// Bytes the connection holds that the transport has not taken yet. The transport takes the next
// batch only when the previous one reached the kernel, so for a client that stopped reading
// (its TCP window full) everything sent to it from then on waits here.
function queuedBytes(conn) {
  const buf = conn && conn.writeBuffer;
  if (!buf || buf.length === 0) return 0;
  let n = 0;
  for (const p of buf) {
    const d = p.data;
    if (typeof d === 'string') n += d.length;
    else if (d && d.byteLength !== undefined) n += d.byteLength;
  }
  return n;
}

// Ends the connection without waiting for its queue to drain (a plain disconnect would wait for
// ever on a client that does not read): the WebSocket's TCP socket is destroyed, which the
// library reports as "transport close" and the room server handles as any other leave.
function drop(socket, bytes, budget, log) {
  socket.data.dropped = true;
  log.warn(`${socket.id} dropped: ${bytes} bytes wait to be sent (budget ${budget}); it does not read what it is sent`);
  const conn = socket.conn;
  const transport = conn.transport;
  if (transport && transport.name === 'websocket' && transport.socket && typeof transport.socket.terminate === 'function') {
    transport.socket.terminate();
  } else {
    conn.close(true);
  }
}

function guardBuffers(io, budget, log) {
  for (const socket of io.sockets.sockets.values()) {
    if (socket.data.dropped) continue;
    const bytes = queuedBytes(socket.conn);
    if (bytes > budget) drop(socket, bytes, budget, log);
  }
}

function roomPackets(rooms, room) {
  const head = [];
  for (const id of room.left) {
    const body = JSON.stringify({ id });
    head.push(eventPacket('leaveroom', body), eventPacket('disconnected', body));
  }
  room.left.length = 0;
  if (room.infoDirty) {
    room.infoDirty = false;
    head.push(eventPacket('playersinfo', JSON.stringify({ res: rooms.roster(room.name) })));
  }
  const moved = new Map(); // id -> encoded entry
  if (room.poseDirty) {
    room.poseDirty = false;
    for (const id of room.members) {
      const m = rooms.get(id);
      if (!m.poseDirty) continue;
      m.poseDirty = false;
      if (m.pose) moved.set(id, `${JSON.stringify(id)}:${JSON.stringify({ id, ...m.pose })}`);
    }
  }
  return { head, moved };
}

// The rooms of one slot: what changed since their last tick, to every member.
function tickRooms({ io, rooms, slotOf, slot }) {
  for (const room of rooms.rooms.values()) {
    if (Rooms.isLobby(room.name)) continue;
    if (slotOf && slotOf(room) !== slot) continue;
    const { head, moved } = roomPackets(rooms, room);
    if (head.length === 0 && moved.size === 0) continue;
    const heads = head.map(shared);
    let still = null;
    for (const id of room.members) {
      const socket = io.sockets.sockets.get(id);
      if (!socket || socket.data.silent || socket.data.dropped) continue;
      const conn = socket.conn;
      for (const h of heads) writeShared(conn, h);
      if (moved.has(id)) {
        if (moved.size > 1) {
          const others = [];
          for (const [other, entry] of moved) if (other !== id) others.push(entry);
          conn.write(posesPacket(others));
        }
      } else if (moved.size > 0) {
        writeShared(conn, still || (still = shared(posesPacket([...moved.values()]))));
      }
    }
  }
}

// One tick of every room at once: the buffer guard over every connection, then every game room.
function roomTick({ io, rooms, budget, log }) {
  guardBuffers(io, budget, log);
  tickRooms({ io, rooms });
}

// The room tick spread over the period: each call ticks the slots that came due since the last
// call, by the clock (`periodMs / slots` apart), so every room ticks once a period on average even
// when the timer fires late (a late interval timer does not catch up by itself). A room keeps the
// slot it was first seen in, given out in turn. The buffer guard runs with the first slot.
function createRoomTicker({ io, rooms, budget, log, slots, periodMs, now = () => performance.now() }) {
  const n = Math.max(1, Math.floor(slots));
  const slotMs = periodMs / n;
  const slotOfRoom = new WeakMap();
  let nextSlot = 0;
  let done = -1; // the last slot number ticked, counted from the start
  const start = now();
  const slotOf = (room) => {
    let k = slotOfRoom.get(room);
    if (k === undefined) {
      k = nextSlot;
      nextSlot = (nextSlot + 1) % n;
      slotOfRoom.set(room, k);
    }
    return k;
  };
  return () => {
    const due = Math.floor((now() - start) / slotMs);
    // After a stall of more than a period, one tick of every room is enough.
    if (due - done > n) done = due - n;
    while (done < due) {
      done++;
      const slot = done % n;
      if (slot === 0) guardBuffers(io, budget, log);
      tickRooms({ io, rooms, slotOf: n > 1 ? slotOf : null, slot });
    }
  };
}

module.exports = { roomTick, createRoomTicker, queuedBytes, eventPacket };
