#!/usr/bin/env python3
# Splits heaptrack's peak heap by owner: the game's folders, Bullet, and the
# libraries (the GL driver above all) that allocated on the game's behalf.
#   heap_owners.py STACKS REPO   (STACKS: heaptrack_print -F FILE --flamegraph-cost-type peak)
import re, sys, os, collections

stacks, root = sys.argv[1], sys.argv[2]
folder_of = {}
for dirpath, dirs, files in os.walk(root):
    dirs[:] = [d for d in dirs if not d.startswith('.') and d != 'build' and d != 'tests']
    for f in files:
        if f.endswith(('.cpp', '.h')):
            # heaptrack names only the file: a name used in several folders is told as such
            folder = os.path.relpath(dirpath, root)
            folder_of[f] = folder if folder_of.get(f, folder) == folder else 'one of several folders (' + f + ')'
frame_file = re.compile(r'\(([^()]+\.(?:cpp|h|hpp|tcc|c))\)$')
libstd = re.compile(r'^(std::|__gnu_cxx::|operator new|void\* std|nlohmann::|std$)')
def source(frame):
    m = frame_file.search(frame)
    return m.group(1) if m else None
owners = collections.Counter()
for line in open(stacks):
    stack, _, n = line.rstrip('\n').rpartition(' ')
    if not n.isdigit():
        continue
    frames = [f for f in stack.split(';') if f]
    ours = [i for i, f in enumerate(frames) if source(f) in folder_of]
    if not ours:
        owners['libraries, before main or on their own threads'] += int(n)
        continue
    deepest = ours[-1]
    below = frames[deepest + 1:]
    # What the deepest frame of ours called: the C++ library and header-only
    # libraries count as ours, anything else owns what it allocated.
    foreign = [f for f in below if not libstd.match(f) and not (source(f) or '').endswith(('.h', '.hpp', '.tcc'))]
    name = source(frames[deepest])
    if foreign:
        if any(f.startswith('bt') for f in foreign):
            owner = 'Bullet, in ' + folder_of[name]
        else:
            owner = 'GL driver, SDL, X or OpenAL, called from ' + folder_of[name]
    else:
        owner = 'ours: ' + folder_of[name]
        if name.startswith(('PictureSynth', 'TextField', 'SoundSynth')):
            owner += ' (' + name.split('.')[0] + ')'
    owners[owner] += int(n)
total = sum(owners.values())
print('heap at its peak, by owner (heaptrack): %.1f MB' % (total / 2**20))
ours = sum(n for o, n in owners.items() if o.startswith(('ours', 'Bullet')))
print('  ours (with Bullet) %.1f MB, libraries and the driver %.1f MB' % (ours / 2**20, (total - ours) / 2**20))
for owner, n in owners.most_common():
    if n >= 0.1 * 2**20:
        print('  %-66s %6.1f MB' % (owner, n / 2**20))
