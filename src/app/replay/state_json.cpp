/*
 * Builds a JSON snapshot of the play state by appending text by hand. It holds the game's
 * counters, the item, the pointer, one object per enemy and per shot taken from their linked
 * lists, and only a count of explosions. AppendField writes each "name":value pair, and
 * WriteGameStateJson puts the same text in a file.
 */
#include "app/replay/state_json.h"

#include <cstdio>
#include <string>

#include "shell/frame_input.h"
#include "shell/screen.h"
#include "base/linked_list.h"
#include "game/enemies.h"
#include "game/explosions.h"
#include "game/game_state.h"
#include "game/shots.h"

namespace {

// Values widen to long long so every integer field prints exactly. The last field of an object
// passes comma=false, which keeps the JSON valid.
void AppendField(std::string& out, const char* name, long long value, bool comma = true) {
  out += '"';
  out += name;
  out += "\":";
  out += std::to_string(value);
  if (comma) out += ',';
}

// A null list gives "[]". The first flag suppresses the leading comma, so two enemies give
// [{...},{...}].
std::string EnemiesJson(const LinkedList<EnemyRecord>* list) {
  std::string out = "[";
  bool first = true;
  if (list) {
    for (auto* node = list->first; node; node = node->next) {
      const EnemyRecord* e = &node->element;
      if (!first) out += ',';
      first = false;
      out += '{';
      AppendField(out, "type", e->Type);
      AppendField(out, "x", e->X);
      AppendField(out, "y", e->Y);
      AppendField(out, "hitPoints", e->HitPoints);
      AppendField(out, "shield", e->Shield, false);
      out += '}';
    }
  }
  return out + "]";
}

std::string ShotsJson(const LinkedList<ShotRecord>* list) {
  std::string out = "[";
  bool first = true;
  if (list) {
    for (auto* node = list->first; node; node = node->next) {
      const ShotRecord* s = &node->element;
      if (!first) out += ',';
      first = false;
      out += '{';
      AppendField(out, "x", s->X);
      AppendField(out, "y", s->Y);
      AppendField(out, "kind", s->Kind);
      AppendField(out, "fallSpeed", s->FallSpeed);
      AppendField(out, "damage", s->Damage);
      AppendField(out, "homing", s->Homing, false);
      out += '}';
    }
  }
  return out + "]";
}

}  // namespace

// The trailing newline is part of the text that the playback compares with a recording's end
// state.
std::string GameStateJson(uint64_t frame) {
  const GameState& game = Game();
  const FrameInputState& input = FrameInput();
  std::string out = "{";
  AppendField(out, "frame", static_cast<long long>(frame));
  // Screen names are plain lower-case words: nothing to escape.
  out += "\"screen\":\"" + std::string(ScreenName(CurrentScreen())) + "\",";
  AppendField(out, "score", game.Score);
  AppendField(out, "level", game.Level);
  AppendField(out, "hitPoints", game.HitPoints);
  AppendField(out, "shield", game.Shield);
  AppendField(out, "missiles", game.Missiles);
  AppendField(out, "missileRecharge", game.MissileRecharge);
  AppendField(out, "spawnStage", game.SpawnStage);
  AppendField(out, "nextBossScore", game.NextBossScore);
  AppendField(out, "doubleScoreFrames", game.DoubleScoreFrames);
  AppendField(out, "reflectorFrames", game.ReflectorFrames);
  out += "\"item\":{";
  AppendField(out, "x", game.ItemX);
  AppendField(out, "y", game.ItemY);
  AppendField(out, "kind", game.ItemKind, false);
  out += "},\"pointer\":{";
  AppendField(out, "x", input.PointerX);
  AppendField(out, "y", input.PointerY, false);
  out += "},\"enemies\":" + EnemiesJson(game.EnemyList.get());
  out += ",\"shots\":" + ShotsJson(game.ShotList.get());
  out += ",";
  // Explosions appear only as their count, 0 when the list is absent.
  AppendField(out, "explosions", game.ExplosionList ? ListElementCount(*game.ExplosionList) : 0,
              false);
  out += "}\n";
  return out;
}

bool WriteGameStateJson(const std::string& path, uint64_t frame) {
  std::string text = GameStateJson(frame);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose is checked too, because buffered bytes are written at close and a failure there leaves
  // the file incomplete.
  return std::fclose(file) == 0 && ok;
}
