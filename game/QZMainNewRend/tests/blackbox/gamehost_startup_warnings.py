#!/usr/bin/env python3
"""Broken mod scripts the real server program starts on all the same, each
with one warning that names what is wrong.

  gamehost_startup_warnings.py <gamehost>

A demo copy whose start-up script (init.con) misspells its mod path runs
without content: one warning names the path that mounted no archive. A
copy whose map list names a level that is not installed serves it: one
warning names that level, and none the mod path, which mounts as always.
A map list that plays the level in a mode it does not offer (GPM_CTF) is
served with one warning naming the level and the mode. With
"+statusMonitor 1" and the output a pipe, not a terminal, the log still
reaches the output ("Server running" and the line after it), after one
warning that there is no status screen.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import play_demo_copy  # noqa: E402
from join_client import check  # noqa: E402

MOD_PATH_WARNING = 'Mod path %s mounted no archive'
LEVEL_WARNING = 'The current level "%s" is not in the level catalogue'
MODE_WARNING = 'The level %s does not offer %s: it is served in it all the same'
NO_SCREEN_WARNING = 'No status screen: standard input and output are not a terminal'


def misspelt_mod_path(mod):
    path = os.path.join(mod, 'init.con')
    text = open(path, encoding='latin-1').read()
    assert 'game.addModPath mods/demo/' in text
    with open(path, 'w', encoding='latin-1') as f:
        f.write(text.replace('game.addModPath mods/demo/', 'game.addModPath mods/dmeo/'))


def unknown_level(mod):
    with open(os.path.join(mod, 'settings', 'maplist.con'), 'w', encoding='latin-1') as f:
        f.write('game.setCurrentLevel no_such_level gpm_cq demo\n'
                'game.addLevel no_such_level gpm_cq demo\n')


def unoffered_mode(mod):
    with open(os.path.join(mod, 'settings', 'maplist.con'), 'w', encoding='latin-1') as f:
        f.write('game.addLevel training_grounds GPM_CTF demo\n'
                'game.setCurrentLevel training_grounds GPM_CTF demo\n')


def main():
    exe = sys.argv[1]

    def misspelt(server, _mod):
        check(server.output.count(MOD_PATH_WARNING % 'mods/dmeo/') == 1,
              'one warning names the misspelt mod path')

    check(play_demo_copy(exe, misspelt_mod_path, misspelt), 'a misspelt mod path: the server runs and stops cleanly')

    def unknown(server, _mod):
        check(server.output.count(LEVEL_WARNING % 'no_such_level') == 1,
              'one warning names the level missing from the catalogue')
        check('mounted no archive' not in server.output, 'no warning about the demo mod path')

    check(play_demo_copy(exe, unknown_level, unknown), 'an unknown level: the server runs and stops cleanly')

    def unoffered(server, _mod):
        check(server.output.count(MODE_WARNING % ('training_grounds', 'GPM_CTF')) == 1,
              'one warning names the level and the mode it does not offer')
        check(server.output.count('does not offer') == 1, 'and no other level is named so')

    check(play_demo_copy(exe, unoffered_mode, unoffered),
          'a mode the level does not offer: the server runs and stops cleanly')

    def piped(server, _mod):
        # serve() has seen "Server running" in the pipe already.
        check(server.start_line() is not None and server.start_line().startswith('Level training_grounds'),
              'the line after "Server running" reaches the pipe too: %r' % server.start_line())
        check(server.output.count(NO_SCREEN_WARNING) == 1, 'one warning says there is no status screen')
        check(server.output.find(NO_SCREEN_WARNING) < server.output.find('Server running'),
              'it comes before "Server running"')

    check(play_demo_copy(exe, lambda mod: None, piped, extra_args=('+statusMonitor', '1')),
          'the status monitor asked for with the output a pipe: the server runs and stops cleanly')
    print('4 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
