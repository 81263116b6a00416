'use strict';
// Room membership, rosters and poses. Pure state: the room server decides what to send.

const { shown, int, isObject } = require('./validate');

const LOBBY = 'menu';

// Optional roster fields and how to read each; absent fields stay absent (clients have defaults).
const INFO_FIELDS = {
  flag_id: (v) => (typeof v === 'string' ? shown(v, 32) : undefined),
  avatar_id: (v) => (typeof v === 'number' ? int(v) : undefined),
  inv_value: (v) => (typeof v === 'number' ? int(v) : undefined),
  knife_id: (v) => (typeof v === 'number' ? int(v) : undefined),
  glove_id: (v) => (typeof v === 'number' ? int(v) : undefined),
  cape_str: (v) => (typeof v === 'string' ? shown(v, 32) : undefined),
  playereffect_str: (v) => (typeof v === 'string' ? shown(v, 32) : undefined),
};

// Largest magnitude relayed per pose value: positions within a million units of the origin (an
// endless run goes far, a map does not reach that), the yaw quaternion's parts within [-1, 1].
// A value beyond is left out of the pose, as if not sent.
const POSE_BOUNDS = { x: 1e6, y: 1e6, z: 1e6, lx: 1e6, ly: 1e6, lz: 1e6, ry: 1, rw: 1 };

// What other players see of a "playerinfo" payload; ids such as guid and userid stay private.
function readPlayerInfo(p, fallbackNick) {
  const info = {
    nick: shown(p.nick, 15, fallbackNick),
    rank_str: shown(p.rank_str, 32),
    rank_id: int(p.rank_id),
    score: int(p.score),
  };
  for (const [key, read] of Object.entries(INFO_FIELDS)) {
    const v = read(p[key]);
    if (v !== undefined) info[key] = v;
  }
  return info;
}

// Returns null when the payload holds no usable coordinate. Math.abs(NaN) <= bound is false.
function readPose(p) {
  const pose = {};
  let any = false;
  for (const [k, bound] of Object.entries(POSE_BOUNDS)) {
    const v = p[k];
    if (typeof v === 'number' && Math.abs(v) <= bound) {
      pose[k] = v;
      any = true;
    }
  }
  if (!any) return null;
  pose.pr = shown(p.pr, 64, '-');
  return pose;
}

class Rooms {
  constructor() {
    this.members = new Map(); // socket id -> member
    this.rooms = new Map(); // room name -> room
  }

  static isLobby(name) {
    return name === LOBBY;
  }

  add(id, numb) {
    const member = { id, numb, room: null, info: null, pose: null, poseDirty: false, key: null };
    this.members.set(id, member);
    return member;
  }

  get(id) {
    return this.members.get(id);
  }

  room(name) {
    return this.rooms.get(name);
  }

  // Joining the room one is already in changes nothing. Returns the room left, if any.
  join(id, name) {
    const member = this.members.get(id);
    if (!member) return { previous: null, same: false };
    if (member.room === name) return { previous: null, same: true };
    const previous = this.leave(id);
    let room = this.rooms.get(name);
    if (!room) {
      // left: ids that left since the last tick, told to the members at the next one.
      room = { name, members: new Set(), king: null, infoDirty: false, poseDirty: false, left: [] };
      this.rooms.set(name, room);
    }
    room.members.add(id);
    room.infoDirty = true;
    member.room = name;
    member.pose = null;
    member.poseDirty = false;
    return { previous, same: false };
  }

  leave(id) {
    const member = this.members.get(id);
    if (!member || member.room === null) return null;
    const name = member.room;
    const room = this.rooms.get(name);
    member.room = null;
    if (room) {
      room.members.delete(id);
      room.infoDirty = true;
      if (room.members.size === 0) this.rooms.delete(name);
      else if (!Rooms.isLobby(name)) room.left.push(id);
    }
    return name;
  }

  remove(id) {
    const previous = this.leave(id);
    this.members.delete(id);
    return previous;
  }

  setInfo(id, payload) {
    const member = this.members.get(id);
    if (!member) return null;
    member.info = readPlayerInfo(payload, this.defaultNick(member));
    const room = member.room && this.rooms.get(member.room);
    if (room) room.infoDirty = true;
    return member.info;
  }

  setPose(id, payload) {
    const member = this.members.get(id);
    if (!member || !member.room) return false;
    const pose = readPose(payload);
    if (!pose) return false;
    member.pose = pose;
    member.poseDirty = true;
    this.rooms.get(member.room).poseDirty = true;
    return true;
  }

  defaultNick(member) {
    return `Player${member.numb}`;
  }

  infoOf(member) {
    return member.info || { nick: this.defaultNick(member), rank_str: '', rank_id: 0, score: 0 };
  }

  // "playersinfo" body: every member, keyed by id, also those that sent no description yet,
  // so their avatars are not dropped by the clients.
  roster(name) {
    const room = this.rooms.get(name);
    const res = {};
    if (!room) return res;
    for (const id of room.members) res[id] = this.infoOf(this.members.get(id));
    return res;
  }

  // Poses for one recipient, never including its own entry.
  posesFor(name, recipientId, onlyDirty) {
    const room = this.rooms.get(name);
    const res = {};
    let n = 0;
    if (!room) return null;
    for (const id of room.members) {
      if (id === recipientId) continue;
      const m = this.members.get(id);
      if (!m.pose || (onlyDirty && !m.poseDirty)) continue;
      res[id] = { id, ...m.pose };
      n++;
    }
    return n ? res : null;
  }

  // Players per room, lobby left out; rooms in the order they were opened.
  online() {
    const out = [];
    for (const room of this.rooms.values()) {
      if (!Rooms.isLobby(room.name)) out.push({ map: room.name, online: room.members.size });
    }
    return out;
  }

  count(name) {
    const room = this.rooms.get(name);
    return room ? room.members.size : 0;
  }

  get total() {
    return this.members.size;
  }
}

module.exports = { Rooms, readPlayerInfo, readPose, LOBBY, isObject };
