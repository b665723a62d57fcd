# SPDX-License-Identifier: GPL-3.0-or-later
"""The packaging files agree with each other and with the tree: the Flatpak
manifest (which the test machines cannot build, having no runtime), the
AppStream metainfo, the launchers, the icons, the screenshots and the Debian
changelog.

    python3 tests/check_packaging.py SOURCE_DIR
"""
import configparser
import glob
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

import yaml

APP_ID = 'org.quillmere.Quillmere'


def main(root):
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
    check(manifest.get('command') == 'quillmere', 'manifest: command is not quillmere')
    args = manifest.get('finish-args', [])
    for needed in ('--socket=wayland', '--socket=fallback-x11', '--socket=pulseaudio', '--filesystem=xdg-documents'):
        check(needed in args, 'manifest: finish-args lack ' + needed)
    check(not any(a in args for a in ('--filesystem=home', '--filesystem=host', '--socket=x11')),
          'manifest: asks for more than the program uses')
    modules = manifest.get('modules', [])
    check(len(modules) == 1 and modules[0].get('buildsystem') == 'cmake-ninja', 'manifest: one cmake-ninja module')
    if modules:
        opts = modules[0].get('config-opts', [])
        for needed in ('-DCMAKE_BUILD_TYPE=Release', '-DQUILLMERE_TESTS=OFF'):
            check(needed in opts, 'manifest: config-opts lack ' + needed)
        sources = modules[0].get('sources', [])
        check(any(s.get('type') == 'dir' and os.path.realpath(os.path.join(pkg, s.get('path', ''))) ==
                  os.path.realpath(root) for s in sources), 'manifest: the source is not this tree')

    # The metainfo.
    meta = ET.parse(os.path.join(pkg, APP_ID + '.metainfo.xml')).getroot()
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

    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
