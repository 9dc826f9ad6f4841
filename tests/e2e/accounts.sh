#!/usr/bin/env bash
# A new player against the real game service, driven like a person would: registers through
# the three screens, restarts the app and is still signed in, changes avatar and e-mail in the
# settings, logs out and logs in again. Checks the user file and the settings button (shown only
# while signed in) at each step; keeps screenshots when E2E_SHOTS names a folder.
#   accounts.sh <app> <game service> <source folder>
set -euo pipefail
app=$1 server=$2 top=$3
. "$(dirname "$0")/common.sh"
e2e_setup

user_file="$work/data/zanfolinodata/user.json"

start_app
probe wait-item register  # signed out
probe wait-gone settingsButton
look start

# Registration: name and avatar, address, password twice (return submits and moves on).
probe click register
probe wait-screen RegistrationAvatarView
probe type uname/input "e2e walker" e2ewalker  # the space is refused
probe click avatarSelection/avatar_2
look registration-name
probe click next
probe wait-screen RegistrationUserView
probe type umail/input "walker@example.org"
look registration-email
xdotool key Return
probe wait-screen RegistrationPasswordView
probe type pwA/input geheim1
xdotool key Return
xdotool type --delay 30 geheim1
probe wait-text pwB/input geheim1
look registration-password
xdotool key Return
probe wait-screen StartView
probe wait-item settingsButton
wait_for 'grep -q "e2ewalker" "$user_file" 2>/dev/null' "no user file after the registration"
grep -q '"avatar":2,' "$user_file" || fail "not the chosen avatar in the user file"
look registered

# A new start finds the login in the user file and the keyring.
stop_app
start_app
probe wait-item settingsButton
look restarted

# Settings: another avatar, another address (taken when the input loses the focus).
probe click settingsButton
probe wait-screen SettingsView
probe wait-gone settingsButton
probe click ava/avatar_1
probe type email/input "walker.neu@example.org"
probe click header
look settings-changed
wait_for 'grep -q "walker.neu@example.org" "$user_file"' "the new address is not in the user file"
wait_for 'grep -q "\"avatar\":1," "$user_file"' "the new avatar is not in the user file"

# Logout from the settings: signed out, no user file.
probe click logButton
probe wait-screen StartView
probe wait-item register
probe wait-gone settingsButton
look logged-out
[ -e "$user_file" ] && fail "a user file after the logout"

# Login with the new player.
sign_in e2ewalker geheim1
probe wait-item settingsButton
wait_for '[ -s "$user_file" ]' "no user file after the login"
look logged-in

no_qml_errors "$work/app.log"
echo "ok"
