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

const { Rooms } = require('./rooms');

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

// One tick: the buffer guard over every connection, then every game room.
function roomTick({ io, rooms, budget, log }) {
  guardBuffers(io, budget, log);
  for (const room of rooms.rooms.values()) {
    if (Rooms.isLobby(room.name)) continue;
    const { head, moved } = roomPackets(rooms, room);
    if (head.length === 0 && moved.size === 0) continue;
    let shared = null;
    for (const id of room.members) {
      const socket = io.sockets.sockets.get(id);
      if (!socket || socket.data.silent || socket.data.dropped) continue;
      let poses = null;
      if (moved.has(id)) {
        if (moved.size > 1) {
          const others = [];
          for (const [other, entry] of moved) if (other !== id) others.push(entry);
          poses = posesPacket(others);
        }
      } else if (moved.size > 0) {
        poses = shared || (shared = posesPacket([...moved.values()]));
      }
      const conn = socket.conn;
      for (const p of head) conn.write(p);
      if (poses) conn.write(poses);
    }
  }
}

module.exports = { roomTick, queuedBytes, eventPacket };
