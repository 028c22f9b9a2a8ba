# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""speech-dispatcher with a text-only output, for a screen reader in a test: its generic module appends
every utterance to a file, libao's null driver stands in for a sound device."""

import os
import subprocess

from harness.checks import wait_for
from harness.processes import stop_process


class Speech:
    """speech-dispatcher with its configuration, log, socket and file of utterances in work, libao's
    settings in home. environment is what leads a screen reader to it, with its settings kept in home and
    the desktop's in memory, and the extra entries given."""

    def __init__(self, work, home, **extra):
        conf = os.path.join(work, "speechd")
        os.makedirs(os.path.join(conf, "modules"))
        os.makedirs(os.path.join(work, "speechd-log"))
        os.makedirs(home, exist_ok=True)
        self.spoken_file = os.path.join(work, "spoken.txt")
        with open(os.path.join(home, ".libao"), "w") as libao:
            libao.write("default_driver=null\n")
        with open(os.path.join(conf, "speechd.conf"), "w") as config:
            config.write('AddModule "text" "sd_generic" "text.conf"\nDefaultModule text\n'
                         'DefaultLanguage "ru"\nAudioOutputMethod "libao"\n')
        with open(os.path.join(conf, "modules", "text.conf"), "w") as module:
            module.write(f"GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> {self.spoken_file}\"\n"
                         'GenericLanguage "ru" "ru" "utf-8"\nGenericLanguage "en" "en" "utf-8"\n'
                         # Orca 48 asks for the language of its locale (C): UTF-8 there too, or the module
                         # writes a question mark for every Cyrillic letter.
                         'GenericLanguage "c" "c" "utf-8"\n'
                         'AddVoice "ru" "MALE1" "ru"\nAddVoice "en" "MALE1" "en"\n')
        socket = os.path.join(work, "speechd.sock")
        self.environment = dict(HOME=home, GSETTINGS_BACKEND="memory", XDG_CONFIG_HOME=os.path.join(home, ".config"),
                                XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                                XDG_CACHE_HOME=os.path.join(home, ".cache"), SPEECHD_ADDRESS="unix_socket:" + socket,
                                **extra)
        self.process = subprocess.Popen(
            ["speech-dispatcher", "-s", "-t", "0", "-C", conf, "-S", socket, "-c", "unix_socket",
             "-L", os.path.join(work, "speechd-log")],
            env=dict(os.environ, **self.environment), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("speech-dispatcher's socket", lambda: os.path.exists(socket), 20)

    def heard(self, start=0):
        """What speech-dispatcher has been given to say since offset start."""
        try:
            with open(self.spoken_file, encoding="utf-8", errors="replace") as spoken:
                return spoken.read()[start:]
        except FileNotFoundError:
            return ""

    def mark(self):
        return len(self.heard())

    def stop(self):
        stop_process(self.process)
