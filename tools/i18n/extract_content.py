#!/usr/bin/env python3
"""Writes the texts the player reads in content/ as a gettext template (.pot) on stdout.

Each entry's reference is the content file and the object path of the text, e.g.
content/scenes/Menu.json:/Canvas/Panels/Main/Play/Text. Usage: extract_content.py CONTENT_DIR
(the references name the folder as given). Python standard library only.
"""
import json
import os
import sys

# The fields of each component type that hold drawn text. A KeyHint's texts name the keys of
# actions in braces, filled in when drawn.
DRAWN = {
    "Text": ["text"],
    "KeyHint": ["format", "browser", "touch", "gamepad", "holdOn", "holdOff"],
    "SettingsScreen": ["hintText", "waitingText", "waitingKey"],
    "AdButton": ["readyText", "notReadyText"],
}
BRACES = {"format", "browser", "touch", "gamepad"}
BRACE_NOTE = ("Each {...} stands for the keys bound to the actions it names ({hold} for the words "
              "about holding fire); keep every one exactly as it is.")


def readable(text):
    """Text worth translating: it has a word in it, and is not a number the game writes over."""
    return sum(c.isalpha() for c in text) >= 2


class Template:
    def __init__(self):
        self.entries = {}  # msgid -> [references, comments, flags]
        self.order = []

    def add(self, msgid, ref, comment=None, flag=None):
        if not readable(msgid):
            return
        if msgid not in self.entries:
            self.entries[msgid] = [[], [], []]
            self.order.append(msgid)
        refs, comments, flags = self.entries[msgid]
        refs.append(ref.replace(" ", "\u00a0"))
        if comment and comment not in comments:
            comments.append(comment)
        if flag and flag not in flags:
            flags.append(flag)

    def write(self, out):
        out.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n')
        for msgid in self.order:
            refs, comments, flags = self.entries[msgid]
            out.write("\n")
            for c in comments:
                out.write("#. %s\n" % c)
            for r in refs:
                out.write("#: %s\n" % r)
            if flags:
                out.write("#, %s\n" % ", ".join(flags))
            out.write("msgid %s\nmsgstr \"\"\n" % quote(msgid))


def quote(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    lines = escaped.split("\n")
    if len(lines) == 1:
        return '"%s"' % escaped
    parts = [line + "\\n" for line in lines[:-1]] + ([lines[-1]] if lines[-1] else [])
    return '""\n' + "\n".join('"%s"' % p for p in parts)


def add_drawn(pot, ref, kind, fields):
    for field in DRAWN.get(kind, []):
        value = fields.get(field)
        if isinstance(value, str):
            brace = kind == "KeyHint" and field in BRACES
            pot.add(value, ref, BRACE_NOTE if brace else None, "python-brace-format" if brace else None)


def walk_object(pot, rel, obj, path):
    name = obj.get("name", "")
    here = path + "/" + name
    # A use of a template sets its copy's values by "child/path#Type": texts among them are drawn.
    for key, fields in (obj.get("set") or {}).items():
        where, _, kind = key.partition("#")
        if kind and isinstance(fields, dict):
            add_drawn(pot, "%s:%s" % (rel, here + ("/" + where if where else "")), kind, fields)
    for comp in obj.get("components", []):
        kind = comp.get("type")
        add_drawn(pot, "%s:%s" % (rel, here), kind, comp)
        if kind == "GameManager":
            medals = comp.get("uI", {}).get("playerUI", {}).get("stringMedal", [])
            for medal in medals:
                pot.add(medal, "%s:%s#GameManager.uI.playerUI.stringMedal" % (rel, here),
                        "The medal a run earned, on the game-over screen.")
        if kind == "Enemy" and path == "":
            pot.add(name, "%s:%s" % (rel, here),
                    "A kind of enemy, named on the game-over screen after the hit that ended the run.")
    for child in obj.get("children", []):
        walk_object(pot, rel, child, here)


def walk_data(pot, rel, data):
    shop = data.get("shopData", {})
    notes = {
        "items": "A stored item in the shop.",
        "weaponsShop": "A weapon in the shop.",
        "characterShop": "A character in the shop.",
    }
    for table, note in notes.items():
        for row in shop.get(table, []):
            if isinstance(row.get("name"), str):
                pot.add(row["name"], "%s:/shopData/%s/%s" % (rel, table, row["name"]), note)
    for row in shop.get("gemsCoinShop", []):
        if isinstance(row.get("title"), str):
            pot.add(row["title"], "%s:/shopData/gemsCoinShop/%s" % (rel, row.get("name", "")),
                    "What a top-up offer in the shop gives.")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: extract_content.py CONTENT_DIR")
    root = sys.argv[1].rstrip("/")
    pot = Template()
    files = []
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        files += [os.path.join(folder, n) for n in sorted(names) if n.endswith(".json")]
    for path in files:
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        rel = path.replace(os.sep, "/")
        if "objects" in doc:
            for obj in doc["objects"]:
                walk_object(pot, rel, obj, "")
        if isinstance(doc.get("root"), dict):
            walk_object(pot, rel, doc["root"], "")
        if "shopData" in doc:
            walk_data(pot, rel, doc)
    pot.write(sys.stdout)


if __name__ == "__main__":
    main()
