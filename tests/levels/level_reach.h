#pragma once
// A search over where the player can get to in a level, driven through the game's own frame and
// tick steps: from every standing place the player reaches, it tries short key programs (a step,
// a jump with Left, Right or nothing held through the flight or let go early, a walk off the edge
// with a jump in mid-air at any moment of the fall) and notes where each one ends standing, which
// presents it touched on the way and whether it passed the exit place. The places (with the way
// the turning dishes point) and the presents taken make up the search's states; a state from
// which no run collects the rest of the presents and then reaches the exit is a dead end.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "game/rules.h"
#include "game/state.h"
#include "levels/level_play.h"
#include "map/tilemap.h"

namespace reach {

// One tick a frame: the movement steps as evenly as the tick thread allows.
constexpr int SearchFps = 80;
constexpr int SettleFrames = 400;  // the longest flight: a launch from a dish and the fall after
constexpr int LongestFallBeforeJump = 14;
constexpr int FallStep = 2;                 // the mid-air jump tried every second tick of a fall
constexpr int FlightHolds[] = {-1, 6, 12};  // frames the direction is held after a jump; -1: all
constexpr int StepHolds[] = {6, 12, 24, SettleFrames};
constexpr int StartLives = 3;
constexpr int StuckFrames = 16;
constexpr int NoPresents = 1000;  // keeps the exit shut while the search runs

constexpr int None = 0, Left = 1, Right = 2, Up = 4;  // keys held, as bits

inline void HoldKeys(int keys) {
  TestSetKey(KeyLeft, (keys & Left) != 0);
  TestSetKey(KeyRight, (keys & Right) != 0);
  TestSetKey(KeyUp, (keys & Up) != 0);
}

// Every word the frame's tile steps and GameTick read or write, and the grid.
struct PlayState {
  int32_t x, y, fall, push, slide, jumping, ready, facing, walkFrame, frameX, ice, below, movedDown,
      movedUp, movedSideways, body, ahead, prevX, prevY, divider, anim;
  std::vector<int16_t> grid;
};

inline PlayState Save() {
  return PlayState{Get(playerX),
                   Get(playerY),
                   Get(fallSpeed),
                   Get(pushSpeed),
                   Get(slideSpeed),
                   Get(jumping),
                   Get(jumpReady),
                   Get(facingRight),
                   Get(walkFrame),
                   Get(playerFrameX),
                   iceDivider,
                   Get(tileBelow),
                   Get(::movedDown),
                   Get(::movedUp),
                   Get(::movedSideways),
                   tileBody,
                   tileAhead,
                   prevX,
                   prevY,
                   Get(frameDivider),
                   animPhase,
                   tileMap.tileGrid};
}

inline void Restore(const PlayState& s) {
  Set(playerX, s.x);
  Set(playerY, s.y);
  Set(fallSpeed, s.fall);
  Set(pushSpeed, s.push);
  Set(slideSpeed, s.slide);
  Set(jumping, s.jumping);
  Set(jumpReady, s.ready);
  Set(facingRight, s.facing);
  Set(walkFrame, s.walkFrame);
  Set(playerFrameX, s.frameX);
  iceDivider = s.ice;
  Set(tileBelow, s.below);
  Set(::movedDown, s.movedDown);
  Set(::movedUp, s.movedUp);
  Set(::movedSideways, s.movedSideways);
  tileBody = s.body;
  tileAhead = s.ahead;
  prevX = s.prevX;
  prevY = s.prevY;
  Set(frameDivider, s.divider);
  animPhase = s.anim;
  tileMap.tileGrid = s.grid;
  dying = 0;
  lives = StartLives;
  presentsLeft = NoPresents;
  exitOpen = 0;
  Set(storyDone, 1);
  bursts.clear();
  sparkles.clear();
}

inline int16_t CellAt(int col, int row) {
  return tileMap.tileGrid[size_t(col * (tileMap.mapHeight + 1) + row)];
}

struct Cell {
  int col, row;
};

inline int KeysOf(const RouteLeg& leg) {
  return (leg.left ? Left : 0) | (leg.right ? Right : 0) | (leg.up ? Up : 0);
}

// What one frame did.
struct FrameResult {
  bool dead = false;
  bool settled = false;
  bool exitTouched = false;
  std::vector<int> presents;  // indexes into the level's present cells taken this frame
};

// The level being searched: its present cells and the cells whose codes change in play.
struct LevelCells {
  std::vector<Cell> presents;
  std::vector<Cell> changing;  // turning dishes
  // Crumbling bridges stand whole again at every standing place: the search asks what each run
  // needs, and a bridge that one run uses up is not kept from the next.
  std::vector<Cell> bridges;
  bool ice = false;
};

inline LevelCells FindCells() {
  LevelCells cells;
  for (int col = 0; col < tileMap.mapWidth; ++col)
    for (int row = 0; row < tileMap.mapHeight; ++row) {
      const int code = CellAt(col, row);
      if (tiles::PresentTiles.Holds(code)) cells.presents.push_back({col, row});
      if (tiles::TurningDishTiles.Holds(code)) cells.changing.push_back({col, row});
      if (tiles::CrumbleTiles.Holds(code)) cells.bridges.push_back({col, row});
      if (tiles::IceTiles.Holds(code)) cells.ice = true;
    }
  return cells;
}

// Runs one frame (one tick, then the frame's steps) with `keys` held during the tick.
inline FrameResult RunFrame(Lockstep& game, const LevelCells& cells, int keys) {
  HoldKeys(keys);
  std::vector<int16_t> before;
  before.reserve(cells.presents.size());
  for (const Cell& c : cells.presents) before.push_back(CellAt(c.col, c.row));
  const int livesBefore = lives;
  game.next = GameStep::Frame;
  game.Step();
  FrameResult result;
  result.dead = game.next != GameStep::Frame || dying != 0 || lives != livesBefore;
  if (result.dead) return result;
  for (size_t i = 0; i < cells.presents.size(); ++i)
    if (tiles::PresentTiles.Holds(before[i]) &&
        CellAt(cells.presents[i].col, cells.presents[i].row) == 0)
      result.presents.push_back(int(i));
  result.exitTouched = tileBody == tiles::ExitPlaceTile;
  const int32_t below = Get(tileBelow);
  result.settled = Get(jumping) == 0 && Get(jumpReady) == 1 && Get(fallSpeed) == 0 &&
                   tiles::StandableTiles.Holds(below) && Get(pushSpeed) == 0 &&
                   !(tiles::IceTiles.Holds(below) && Get(slideSpeed) != 0);
  return result;
}

// An event on the way from one standing place to the next: a present taken (its index) or the
// exit place touched (-1).
constexpr int ExitEvent = -1;

struct Edge {
  int to = -1;
  std::vector<int> events;
};

struct Node {
  PlayState state;
  std::vector<Edge> edges;
  bool expanded = false;
};

// Places where the player stands, found through the key programs, and the runs between them.
class PlaceGraph {
 public:
  PlaceGraph(Lockstep& game, const LevelCells& cells) : game_(game), cells_(cells) {}

  // The standing place the state is in (a new one when it was not seen before).
  int Place(const PlayState& s) {
    std::vector<int32_t> key{s.x, s.y};
    if (cells_.ice) key.push_back(s.slide > 0 ? 1 : s.slide < 0 ? -1 : 0);
    // A turning dish counts by the way it throws.
    for (const Cell& c : cells_.changing)
      key.push_back(s.grid[size_t(c.col * (tileMap.mapHeight + 1) + c.row)]);
    const auto found = index_.find(key);
    if (found != index_.end()) return found->second;
    Node node;
    node.state = s;
    for (size_t i = 0; i < cells_.presents.size(); ++i) {
      const Cell& c = cells_.presents[i];
      node.state.grid[size_t(c.col * (tileMap.mapHeight + 1) + c.row)] = presentCodes_[i];
    }
    for (size_t i = 0; i < cells_.bridges.size(); ++i) {
      const Cell& c = cells_.bridges[i];
      node.state.grid[size_t(c.col * (tileMap.mapHeight + 1) + c.row)] = bridgeCodes_[i];
    }
    nodes_.push_back(std::move(node));
    index_.emplace(std::move(key), int(nodes_.size()) - 1);
    return int(nodes_.size()) - 1;
  }

  void RememberPresentCodes() {
    for (const Cell& c : cells_.presents) presentCodes_.push_back(CellAt(c.col, c.row));
    for (const Cell& c : cells_.bridges) bridgeCodes_.push_back(CellAt(c.col, c.row));
  }

  const std::vector<Edge>& Edges(int id) {
    if (!nodes_[size_t(id)].expanded) Expand(id);
    return nodes_[size_t(id)].edges;
  }

  // A run found outside the key programs (a recorded route's leg between two standing places).
  void Link(int from, const PlayState& end, std::vector<int> events) {
    AddEdge(from, end, std::move(events));
  }

  const Node& At(int id) const { return nodes_[size_t(id)]; }
  size_t Size() const { return nodes_.size(); }
  long framesRun = 0;

 private:
  // Plays `keys(frame)` (nothing from `activeFrames` on) from the state until the player stands
  // again, dies, or the settling time runs out; adds an edge when he stands.
  template <typename KeysAt>
  void Try(int from, const PlayState& start, int activeFrames, KeysAt keys,
           std::vector<int> events = {}) {
    Restore(start);
    int32_t lastX = -1, lastY = -1;
    int still = 0;
    for (int frame = 0; frame < SettleFrames; ++frame) {
      const FrameResult r = RunFrame(game_, cells_, frame < activeFrames ? keys(frame) : None);
      ++framesRun;
      if (r.dead) return;
      // Held in the air by a wall with nothing pressed: no standing place comes of it.
      still = Get(playerX) == lastX && Get(playerY) == lastY && !r.settled ? still + 1 : 0;
      if (frame >= activeFrames && still > StuckFrames) return;
      lastX = Get(playerX);
      lastY = Get(playerY);
      for (int p : r.presents) events.push_back(p);
      if (r.exitTouched && (events.empty() || events.back() != ExitEvent))
        events.push_back(ExitEvent);
      if (r.settled) {
        AddEdge(from, Save(), std::move(events));
        return;
      }
    }
  }

  void AddEdge(int from, const PlayState& end, std::vector<int> events) {
    const int to = Place(end);
    if (to == from && events.empty()) return;
    std::vector<Edge>& edges = nodes_[size_t(from)].edges;
    for (const Edge& e : edges)
      if (e.to == to && e.events == events) return;
    edges.push_back(Edge{to, std::move(events)});
  }

  void Expand(int id) {
    nodes_[size_t(id)].expanded = true;
    const PlayState start = nodes_[size_t(id)].state;
    // A step either way.
    for (int dir : {Left, Right}) Try(id, start, 1, [dir](int) { return dir; });
    // A step that leaves the ground at once (onto a launch dish, off an edge), the direction held
    // on through the flight for a while or until the landing.
    for (int dir : {Left, Right})
      for (int hold : StepHolds) Try(id, start, hold, [dir](int) { return dir; });
    // A jump from here, the direction held until the landing or let go early.
    for (int dir : {None, Left, Right})
      for (int hold : FlightHolds) {
        if (dir == None && hold >= 0) continue;
        Try(id, start, hold < 0 ? SettleFrames : hold + 1,
            [dir](int frame) { return frame == 0 ? dir | Up : dir; });
      }
    // A step off the edge: the fall, with or without a jump in mid-air at any moment of it.
    for (int dir : {Left, Right}) {
      Restore(start);
      const FrameResult first = RunFrame(game_, cells_, dir);
      ++framesRun;
      if (first.dead || first.settled) continue;
      std::vector<int> events = first.presents;
      if (first.exitTouched) events.push_back(ExitEvent);
      const PlayState falling = Save();
      const int during = dir;
      for (int fall = 0; fall <= LongestFallBeforeJump; fall += FallStep)
        for (int after : {None, Left, Right})
          Try(
              id, falling, SettleFrames,
              [=](int frame) {
                if (frame < fall) return during;
                return frame == fall ? after | Up : after;
              },
              events);
      for (int after : {None, Left, Right})
        Try(
            id, falling, SettleFrames, [=](int) { return after; }, events);
    }
  }

  Lockstep& game_;
  const LevelCells& cells_;
  std::vector<int16_t> presentCodes_;
  std::vector<int16_t> bridgeCodes_;
  std::vector<Node> nodes_;
  std::map<std::vector<int32_t>, int> index_;
};

struct DeadEnd {
  int32_t x, y;
  uint32_t taken;
};

struct Report {
  size_t places = 0;
  size_t groups = 0;
  size_t states = 0;
  long frames = 0;
  bool completable = false;
  std::vector<DeadEnd> deadEnds;
  std::vector<Cell> presents;
  std::vector<int> unreachablePresents;
};

// The presents an edge takes from `taken`, and whether it finishes the level.
inline uint32_t Follow(const Edge& e, uint32_t taken, uint32_t all, bool* finishes) {
  *finishes = false;
  for (int event : e.events) {
    if (event == ExitEvent) {
      if (taken == all) *finishes = true;
    } else {
      taken |= 1u << event;
    }
  }
  return taken;
}

// Groups of places that can all reach one another (Tarjan's strongly connected components).
inline std::vector<int> GroupPlaces(PlaceGraph& graph, int* groupCount) {
  const int n = int(graph.Size());
  std::vector<int> group(size_t(n), -1), index(size_t(n), -1), low(size_t(n), 0);
  std::vector<bool> onStack(size_t(n), false);
  std::vector<int> stack;
  int counter = 0;
  *groupCount = 0;
  struct Frame {
    int node;
    size_t next;
  };
  for (int root = 0; root < n; ++root) {
    if (index[size_t(root)] >= 0) continue;
    std::vector<Frame> calls{{root, 0}};
    index[size_t(root)] = low[size_t(root)] = counter++;
    stack.push_back(root);
    onStack[size_t(root)] = true;
    while (!calls.empty()) {
      Frame& f = calls.back();
      const std::vector<Edge>& edges = graph.Edges(f.node);
      if (f.next < edges.size()) {
        const int to = edges[f.next++].to;
        if (index[size_t(to)] < 0) {
          index[size_t(to)] = low[size_t(to)] = counter++;
          stack.push_back(to);
          onStack[size_t(to)] = true;
          calls.push_back({to, 0});
        } else if (onStack[size_t(to)]) {
          low[size_t(f.node)] = std::min(low[size_t(f.node)], index[size_t(to)]);
        }
        continue;
      }
      const int node = f.node;
      calls.pop_back();
      if (!calls.empty())
        low[size_t(calls.back().node)] =
            std::min(low[size_t(calls.back().node)], low[size_t(node)]);
      if (low[size_t(node)] == index[size_t(node)]) {
        int member;
        do {
          member = stack.back();
          stack.pop_back();
          onStack[size_t(member)] = false;
          group[size_t(member)] = *groupCount;
        } while (member != node);
        ++*groupCount;
      }
    }
  }
  return group;
}

// Searches the loaded level from the player's standing place at the start. Within a group of
// places that reach one another the player can go from any place to the start of any run, so
// the search goes over groups and the presents taken, every run of the group open to it.
inline Report Search(Lockstep& game, const Route& route) {
  Report report;
  Set(snowEnabled, 0);  // the snowfall moves nothing the player touches
  const LevelCells cells = FindCells();
  report.presents = cells.presents;
  PlaceGraph graph(game, cells);
  graph.RememberPresentCodes();
  const uint32_t all = cells.presents.size() >= 32 ? ~0u : (1u << cells.presents.size()) - 1;

  // Let the player come down onto the ground from the start cell.
  Restore(Save());
  for (int frame = 0; frame < SettleFrames; ++frame)
    if (RunFrame(game, cells, None).settled) break;
  const PlayState startState = Save();
  const int first = graph.Place(startState);

  // The recorded route's standing places and the legs between them come first, so the search
  // knows at least the way the route takes, however fine its timing.
  Restore(startState);
  int from = first;
  std::vector<int> events;
  for (int tick = 0; tick < RouteTicks(route); ++tick) {
    const FrameResult r = RunFrame(game, cells, KeysOf(LegAt(route, tick)));
    if (r.dead) break;
    for (int p : r.presents) events.push_back(p);
    if (r.exitTouched && (events.empty() || events.back() != ExitEvent))
      events.push_back(ExitEvent);
    if (!r.settled) continue;
    const PlayState here = Save();
    graph.Link(from, here, events);
    from = graph.Place(here);
    events.clear();
    Restore(here);  // a standing place starts with the level as stored
  }

  // Every place reachable from the start, with its runs.
  for (size_t i = 0; i < graph.Size(); ++i) graph.Edges(int(i));
  int groupCount = 0;
  const std::vector<int> group = GroupPlaces(graph, &groupCount);
  // The runs out of each group, one of each kind: where they lead and what they touch on the
  // way. Runs that stay in the group and touch nothing change no state of the search.
  std::vector<std::vector<Edge>> runs(static_cast<size_t>(groupCount));
  std::vector<std::set<std::pair<int, std::vector<int>>>> kinds(static_cast<size_t>(groupCount));
  std::vector<int> member(static_cast<size_t>(groupCount), -1);
  for (size_t p = 0; p < graph.Size(); ++p) {
    const int g = group[p];
    if (member[size_t(g)] < 0) member[size_t(g)] = int(p);
    for (const Edge& e : graph.Edges(int(p))) {
      const int to = group[size_t(e.to)];
      if (to == g && e.events.empty()) continue;
      if (kinds[size_t(g)].insert({to, e.events}).second)
        runs[size_t(g)].push_back(Edge{to, e.events});
    }
  }

  struct State {
    int group;
    uint32_t taken;
  };
  auto packed = [](const State& s) { return (uint64_t(uint32_t(s.group)) << 32) | s.taken; };
  std::unordered_map<uint64_t, int> ids;
  std::vector<State> states;
  std::vector<std::vector<int>> reverse;
  std::vector<bool> finishing;
  std::deque<int> queue;
  auto visit = [&](int g, uint32_t taken) {
    const State s{g, taken};
    const auto [it, added] = ids.emplace(packed(s), int(states.size()));
    if (added) {
      states.push_back(s);
      reverse.emplace_back();
      finishing.push_back(false);
      queue.push_back(it->second);
    }
    return it->second;
  };
  visit(group[size_t(first)], 0);
  uint32_t everTaken = 0;
  while (!queue.empty()) {
    const int id = queue.front();
    queue.pop_front();
    const State s = states[size_t(id)];
    everTaken |= s.taken;
    for (const Edge& e : runs[size_t(s.group)]) {
      bool finishes = false;
      const uint32_t taken = Follow(e, s.taken, all, &finishes);
      if (finishes) {
        finishing[size_t(id)] = true;
        continue;
      }
      const int next = visit(e.to, taken);
      if (next != id) reverse[size_t(next)].push_back(id);
    }
  }
  // Which states can still finish the level: backwards from those that do.
  std::vector<bool> canFinish(states.size(), false);
  std::deque<int> back;
  for (size_t i = 0; i < states.size(); ++i)
    if (finishing[i]) {
      canFinish[i] = true;
      back.push_back(int(i));
    }
  while (!back.empty()) {
    const int id = back.front();
    back.pop_front();
    for (int prev : reverse[size_t(id)])
      if (!canFinish[size_t(prev)]) {
        canFinish[size_t(prev)] = true;
        back.push_back(prev);
      }
  }
  for (size_t i = 0; i < states.size(); ++i)
    if (!canFinish[i]) {
      const PlayState& p = graph.At(member[size_t(states[i].group)]).state;
      report.deadEnds.push_back(DeadEnd{p.x, p.y, states[i].taken});
    }
  for (size_t i = 0; i < cells.presents.size(); ++i)
    if ((everTaken & (1u << i)) == 0) report.unreachablePresents.push_back(int(i));
  report.completable = !states.empty() && canFinish[0];
  report.places = graph.Size();
  report.groups = size_t(groupCount);
  report.states = states.size();
  report.frames = graph.framesRun;
  return report;
}

// --- Margins of a route's jumps ------------------------------------------------------------

// Where a run from a jump's take-off comes to stand, or that it died.
struct Landing {
  bool alive = false;
  int32_t x = 0, y = 0;
};

// Runs `keys(frame)` from the state until the player stands again after at least one frame.
template <typename KeysAt>
Landing LandFrom(Lockstep& game, const LevelCells& cells, const PlayState& start, KeysAt keys,
                 int32_t dx = 0, int32_t dy = 0) {
  Restore(start);
  Set(playerX, Get(playerX) + dx);
  Set(playerY, Get(playerY) + dy);
  prevX += dx;
  prevY += dy;
  for (int frame = 0; frame < SettleFrames; ++frame) {
    const FrameResult r = RunFrame(game, cells, keys(frame));
    if (r.dead) return Landing{};
    if (r.settled && frame > 0) return Landing{true, Get(playerX), Get(playerY)};
  }
  return Landing{};
}

// Whether the player can stand shifted so far from the state: the frame's wall steps would put
// him back, or a take-off from the ground finds none there, so it cannot happen.
inline bool OutOfReach(const PlayState& start, int32_t dx, int32_t dy) {
  Restore(start);
  Set(playerX, Get(playerX) + dx);
  Set(playerY, Get(playerY) + dy);
  if (dx != 0) Set(facingRight, dx > 0 ? 1 : 0);
  ProbeTiles();
  const int32_t x = Get(playerX);
  StopAtWallAhead();
  const bool onGround = start.ready == 1 && start.fall == 0;
  return Get(playerX) != x || tiles::WallTiles.Holds(tileBody) ||
         (onGround && !tiles::StandableTiles.Holds(Get(tileBelow)));
}

// One jump of a route: how far its take-off may be off either way and still land where the
// route lands, and whether holding the direction 100 ms longer or shorter keeps the player alive.
struct JumpMargin {
  int tick = 0;
  int32_t x = 0, y = 0;  // the take-off
  int slack[4] = {};     // pixels: take-off further left, further right, lower, higher
  bool holdLonger = true, holdShorter = true;
  int Tightest() const {
    return std::min(std::min(slack[0], slack[1]), std::min(slack[2], slack[3]));
  }
};

constexpr int MarginLimit = 8;  // slack is measured up to this many pixels
constexpr int HoldChange = 8;   // ticks: 100 ms at the nominal 80 ticks a second

// Plays the route and measures every jump on it (a tick at which Up goes down).
inline std::vector<JumpMargin> MeasureJumps(Lockstep& game, const Route& route, bool* completed) {
  const LevelCells cells = FindCells();
  std::vector<JumpMargin> jumps;
  const int startLevel = level;
  const int total = RouteTicks(route) + SearchFps;
  int previous = None;
  *completed = false;
  for (int tick = 0; tick < total; ++tick) {
    const int keys = KeysOf(LegAt(route, tick));
    if ((keys & Up) != 0 && (previous & Up) == 0 && Get(jumpReady) == 1) {
      // Everything the perturbed runs change, to go on with the route afterwards.
      const PlayState here = Save();
      const int32_t savedPresents = presentsLeft, savedExit = exitOpen, savedScore = score;
      const int32_t savedLives = lives;
      auto routeKeys = [&](int frame) { return KeysOf(LegAt(route, tick + frame)); };
      const Landing base = LandFrom(game, cells, here, routeKeys);
      if (base.alive) {
        JumpMargin m;
        m.tick = tick;
        m.x = here.x;
        m.y = here.y;
        const int32_t shifts[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
        for (int side = 0; side < 4; ++side) {
          int slack = 0;
          while (slack < MarginLimit) {
            const int step = slack + 1;
            if (OutOfReach(here, shifts[side][0] * step, shifts[side][1] * step)) {
              slack = MarginLimit;  // a wall or the ground's end: no take-off further off
              break;
            }
            const Landing l = LandFrom(game, cells, here, routeKeys, shifts[side][0] * step,
                                       shifts[side][1] * step);
            if (!l.alive || l.y != base.y) break;
            slack = step;
          }
          m.slack[side] = slack;
        }
        const int dir = keys & (Left | Right);
        if (dir != 0) {
          // The tick at which the route lets go of the direction, or lands holding it.
          int release = 1;
          while (release < SettleFrames && (routeKeys(release) & dir) != 0) ++release;
          const Landing held = LandFrom(game, cells, here, [&](int frame) {
            const int k = routeKeys(frame);
            if (frame >= release && frame < release + HoldChange) return (k | dir) & ~Up;
            return frame >= release + HoldChange ? None : k;
          });
          const Landing cut = LandFrom(game, cells, here, [&](int frame) {
            const int k = routeKeys(frame);
            if (frame > 0 && frame >= release - HoldChange && frame < release) return k & ~dir;
            return frame >= release ? None : k;
          });
          m.holdLonger = held.alive;
          m.holdShorter = cut.alive;
        }
        jumps.push_back(m);
      }
      Restore(here);
      presentsLeft = savedPresents;
      exitOpen = savedExit;
      score = savedScore;
      lives = savedLives;
    }
    previous = keys;
    HoldKeys(keys);
    game.next = GameStep::Frame;
    game.Step();
    if (level != startLevel) {
      *completed = true;
      break;
    }
    if (game.next != GameStep::Frame) break;
  }
  HoldKeys(None);
  return jumps;
}

}  // namespace reach
