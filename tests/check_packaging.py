# SPDX-License-Identifier: GPL-3.0-or-later
"""The packaging files agree with each other and with the tree: the Flatpak
manifest (which the test machines cannot build, having no runtime), the
AppStream metainfo, the launchers, the icons, the screenshots and the Debian
changelog. Given a build folder too, the Flatpak's own steps run on that
build installed into a temporary folder: what Flatpak would export is named
after the application's ID, and its command starts a set.

    python3 tests/check_packaging.py SOURCE_DIR [BUILD_DIR]
"""
import configparser
import glob
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import yaml

APP_ID = 'org.quillmere.Quillmere'
# The eSpeak NG checksum in the manifest until one is taken on a machine with network.
PLACEHOLDER = 'TO-BE-FILLED-IN-ON-A-MACHINE-WITH-NETWORK'


def main(root, build=None):
    problems = []

    def check(ok, what):
        if not ok:
            problems.append(what)

    pkg = os.path.join(root, 'packaging')
    version = re.search(r'project\(quillmere VERSION ([0-9.]+)', open(os.path.join(root, 'CMakeLists.txt')).read())[1]

    # The Flatpak manifest.
    manifest = yaml.safe_load(open(os.path.join(pkg, APP_ID + '.yml')))
    check(manifest.get('app-id') == APP_ID, 'manifest: app-id is %r' % manifest.get('app-id'))
    check(manifest.get('runtime') == 'org.freedesktop.Platform', 'manifest: not the freedesktop runtime')
    check(manifest.get('sdk') == 'org.freedesktop.Sdk', 'manifest: not the freedesktop SDK')
    check(re.fullmatch(r'\d\d\.08', str(manifest.get('runtime-version', ''))), 'manifest: no runtime version')
    args = manifest.get('finish-args', [])
    for needed in ('--socket=wayland', '--socket=fallback-x11', '--socket=pulseaudio', '--filesystem=xdg-documents',
                   '--filesystem=xdg-pictures/Quillmere:create', '--talk-name=org.freedesktop.Notifications'):
        check(needed in args, 'manifest: finish-args lack ' + needed)
    check(not any(a in args for a in ('--filesystem=home', '--filesystem=host', '--socket=x11', '--socket=session-bus')),
          'manifest: asks for more than the program uses')
    modules = {m.get('name'): m for m in manifest.get('modules', [])}
    order = list(modules)
    check(order[-1:] == ['quillmere'], 'manifest: the program is not the last module')
    program = modules.get('quillmere', {})
    check(program.get('buildsystem') == 'cmake-ninja', 'manifest: the program is no cmake-ninja module')
    opts = program.get('config-opts', [])
    for needed in ('-DCMAKE_BUILD_TYPE=Release', '-DQUILLMERE_TESTS=OFF'):
        check(needed in opts, 'manifest: config-opts lack ' + needed)
    check(any(s.get('type') == 'dir' and os.path.realpath(os.path.join(pkg, s.get('path', ''))) ==
              os.path.realpath(root) for s in program.get('sources', [])), 'manifest: the source is not this tree')
    # The command is the start script, installed under its own name.
    command = manifest.get('command', '')
    check(any(re.search(r'packaging/quillmere-start\.sh"? /app/bin/%s$' % re.escape(command), c)
              for c in program.get('post-install', [])),
          'manifest: the command %r is not the installed quillmere-start.sh' % command)

    # The voice: eSpeak NG is built before the program (whose desktop module
    # compiles against its headers) as the shared library the program loads,
    # from a release archive whose checksum is given or plainly still to come.
    voice = modules.get('espeak-ng', {})
    check('espeak-ng' in order and order.index('espeak-ng') < order.index('quillmere'),
          'manifest: no eSpeak NG module before the program')
    check('-DBUILD_SHARED_LIBS=ON' in voice.get('config-opts', []), 'manifest: eSpeak NG is not a shared library')
    archives = [s for s in voice.get('sources', []) if s.get('type') == 'archive']
    check(len(archives) == 1 and archives[0].get('url', '').startswith('https://'),
          'manifest: eSpeak NG is not one release archive over https')
    readme = open(os.path.join(root, 'README.md')).read()
    for archive in archives:
        checksum = str(archive.get('sha256', ''))
        if checksum == PLACEHOLDER:
            check(PLACEHOLDER in readme, 'README: does not say the eSpeak NG checksum is still to be filled in')
        else:
            check(re.fullmatch(r'[0-9a-f]{64}', checksum), 'manifest: eSpeak NG checksum %r' % checksum)

    # What the store listing promises, the sandbox allows, and the other way
    # round: a phrase of the metainfo's description and the permission or
    # module it needs.
    meta = ET.parse(os.path.join(pkg, APP_ID + '.metainfo.xml')).getroot()
    description = ' '.join(' '.join(meta.find('description').itertext()).split())
    promises = [
        ('read aloud', 'module espeak-ng'),
        ('Documents folder', '--filesystem=xdg-documents'),
        ('Pictures folder', '--filesystem=xdg-pictures/Quillmere:create'),
        ('notification', '--talk-name=org.freedesktop.Notifications'),
    ]
    given = set(args) | {'module ' + name for name in modules}
    for phrase, needs in promises:
        check((phrase in description) == (needs in given),
              'metainfo %s %r, manifest %s %s' % ('says' if phrase in description else 'does not say', phrase,
                                                  'gives' if needs in given else 'lacks', needs))
    controls = {c.text for c in meta.findall('supports/control')}
    check(controls >= {'keyboard', 'touch', 'pointing'}, 'metainfo: supports only %s' % sorted(controls))
    check('touch' not in controls or 'entirely from the keyboard' not in description,
          'metainfo: touch is supported, the description says keyboard only')

    # The README's Flatpak paragraphs name every permission, and no other.
    flatpak_text = readme[readme.index('Flatpak manifest'):readme.index('## Running')]
    claimed = set(re.findall(r'`(--[a-z-]+=[^`]+)`', flatpak_text))
    check(claimed == set(args), 'README: names permissions %s, the manifest gives %s' %
          (sorted(claimed - set(args)), sorted(set(args) - claimed)))

    # The metainfo.
    check(meta.findtext('id') == APP_ID, 'metainfo: id')
    check(meta.findtext('project_license') == 'GPL-3.0-or-later', 'metainfo: project_license')
    check(meta.findtext('metadata_license') == 'CC0-1.0', 'metainfo: metadata_license')
    check(meta.findtext('icon') == APP_ID, 'metainfo: icon')
    check(meta.find('content_rating') is not None, 'metainfo: content_rating')
    check(meta.find('branding/color') is not None, 'metainfo: branding')
    releases = [r.get('version') for r in meta.findall('releases/release')]
    check(releases[:1] == [version], 'metainfo: the newest release is %r, the project %s' % (releases[:1], version))
    launchables = sorted(l.text for l in meta.findall('launchable'))
    launchers = sorted(os.path.basename(p) for p in glob.glob(os.path.join(pkg, APP_ID + '.*.desktop')))
    check(launchables == launchers, 'metainfo: launchables %s, launchers %s' % (launchables, launchers))
    shots = meta.findall('screenshots/screenshot/image')
    check(len(shots) >= 1, 'metainfo: no screenshot')
    for image in shots:
        png = os.path.join(root, 'docs', 'screenshots', os.path.basename(image.text))
        if not os.path.exists(png):
            problems.append('metainfo: screenshot %s is not in docs/screenshots' % image.text)
            continue
        with open(png, 'rb') as f:
            width, height = struct.unpack('>II', f.read(24)[16:24])
        check((str(width), str(height)) == (image.get('width'), image.get('height')),
              'metainfo: %s is %dx%d' % (image.text, width, height))

    # Every launcher is a sub-name of the ID and has its icon in every size.
    sizes = sorted(os.listdir(os.path.join(pkg, 'icons', 'hicolor')))
    for launcher in launchers:
        entry = configparser.RawConfigParser()
        entry.optionxform = str
        entry.read(os.path.join(pkg, launcher))
        icon = entry['Desktop Entry'].get('Icon', '')
        check(icon == launcher[:-len('.desktop')], '%s: Icon is %r' % (launcher, icon))
        for size in sizes:
            check(os.path.exists(os.path.join(pkg, 'icons', 'hicolor', size, 'apps', icon + '.png')),
                  '%s: no %s icon' % (launcher, size))
    for size in sizes:
        check(os.path.exists(os.path.join(pkg, 'icons', 'hicolor', size, 'apps', APP_ID + '.png')),
              'no %s icon of the application' % size)

    # The Debian changelog names this version and a real address.
    first = open(os.path.join(pkg, 'changelog')).readline()
    check(first.startswith('quillmere (%s) ' % version), 'changelog: first entry is %r' % first.strip())
    check('@localhost' not in open(os.path.join(pkg, 'changelog')).read(), 'changelog: an address at localhost')

    # flatpak-builder reads the manifest as it would build it, and names any
    # property it does not know (which it would ignore).
    if shutil.which('flatpak-builder'):
        with tempfile.TemporaryDirectory(prefix='qm-flatpak-builder-') as tmp:
            env = dict(os.environ, HOME=tmp, XDG_CACHE_HOME=tmp, XDG_CONFIG_HOME=tmp, XDG_DATA_HOME=tmp)
            read = subprocess.run(['flatpak-builder', '--show-manifest', os.path.abspath(os.path.join(pkg, APP_ID + '.yml'))],
                                  cwd=tmp, env=env, capture_output=True, text=True, timeout=30)
            check(read.returncode == 0 and 'Unknown property' not in read.stderr,
                  'flatpak-builder: %s' % read.stderr.strip())
    else:
        print('flatpak-builder is not installed; the manifest was read only here')

    if build:
        check_flatpak_steps(root, build, manifest, check)

    for p in problems:
        print(p)
    return 1 if problems else 0


# Where Flatpak would look for what to export, and whether it may.
EXPORTED = ('share/applications', 'share/icons', 'share/metainfo', 'share/mime/packages')


def check_flatpak_steps(root, build, manifest, check):
    """Installs the build under a temporary /app, runs the program module's
    post-install steps there and checks what Flatpak would make of it."""
    with tempfile.TemporaryDirectory(prefix='qm-flatpak-') as tmp:
        app = os.path.join(tmp, 'app')
        env = dict(os.environ, HOME=tmp, FLATPAK_BUILDER_BUILDDIR=root)
        subprocess.run(['cmake', '--install', build, '--prefix', app], check=True, stdout=subprocess.DEVNULL,
                       env=env, timeout=60)
        program = next(m for m in manifest['modules'] if m.get('name') == 'quillmere')
        for step in program.get('post-install', []):
            done = subprocess.run(['sh', '-ec', step.replace('/app/', app + '/')], env=env, timeout=10,
                                  capture_output=True, text=True)
            check(done.returncode == 0, 'flatpak: post-install %r: %s' % (step, done.stderr.strip()))
        # Flatpak exports only files named after the ID: every launcher,
        # icon, metainfo and file type must be, or it is lost.
        for folder in EXPORTED:
            for dirpath, _, files in os.walk(os.path.join(app, folder)):
                for name in files:
                    check(name.startswith(APP_ID + '.') or name.endswith('.cache'),
                          'flatpak: %s/%s is not exported' % (os.path.relpath(dirpath, app), name))
        check(os.path.exists(os.path.join(app, 'share', 'mime', 'packages', APP_ID + '.xml')),
              'flatpak: no file types')
        thumbnailer = configparser.RawConfigParser()
        thumbnailer.read(os.path.join(app, 'share', 'thumbnailers', APP_ID + '.thumbnailer'))
        check(thumbnailer.get('Thumbnailer Entry', 'Exec', fallback='').startswith(
            'flatpak run --command=quillmere-render %s ' % APP_ID), 'flatpak: the thumbnailer does not run the Flatpak')
        command = os.path.join(app, 'bin', manifest.get('command', ''))
        check(os.path.isfile(command) and os.stat(command).st_mode & stat.S_IXUSR, 'flatpak: no command in /app/bin')
        # Each launcher's program is installed.
        for launcher in glob.glob(os.path.join(app, 'share', 'applications', '*.desktop')):
            entry = configparser.RawConfigParser()
            entry.read(launcher)
            binary = entry.get('Desktop Entry', 'Exec').split()[0]
            check(os.path.isfile(os.path.join(app, 'bin', binary)), 'flatpak: %s runs %s' % (launcher, binary))
        check_start_script(os.path.join(root, 'packaging', 'quillmere-start.sh'), tmp, check)


def check_start_script(script, tmp, check):
    """The start script beside a stand-in program that writes down its
    arguments: no argument at all becomes the Farm set, anything else is
    passed on word for word."""
    bindir = os.path.join(tmp, 'start')
    os.makedirs(bindir)
    shutil.copy(script, os.path.join(bindir, 'quillmere-start'))
    stand_in = os.path.join(bindir, 'quillmere')
    with open(stand_in, 'w') as f:
        f.write('#!/bin/sh\nfor a in "$@"; do printf "%s\\n" "$a"; done\n')
    os.chmod(stand_in, 0o755)
    cases = [
        ([], ['1']),
        (['2'], ['2']),
        (['--window', '3', 'a picture.msp'], ['--window', '3', 'a picture.msp']),
        (['--no-speech'], ['--no-speech']),  # an option alone is the program's to judge
        ([''], ['']),
    ]
    for given, expected in cases:
        done = subprocess.run(['sh', os.path.join(bindir, 'quillmere-start')] + given, capture_output=True,
                              text=True, timeout=10)
        got = done.stdout.split('\n')[:-1]
        check(got == expected, 'quillmere-start %r ran the program with %r' % (given, got))


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:3]))
