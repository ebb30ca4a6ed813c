# Sourced by the scripts that drive the real game on an X server of their own.
# start_x_server FOLDER SIZE: starts Xvfb (screen SIZE, e.g. 1024x768) on a display number it
# picks itself and reports through FOLDER/displayfd, so scripts running side by side never
# meet, then openbox on it for focus and window closing as on a desktop. Exports DISPLAY and
# leaves the two process ids in x_server and x_manager for the caller to stop.
start_x_server() {
  local folder=$1 size=$2
  exec 3<>"$folder/displayfd"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >"$folder/xvfb.log" 2>&1 &
  x_server=$!
  for _ in $(seq 100); do
    [ -s "$folder/displayfd" ] && break
    sleep 0.1
  done
  exec 3>&-
  export DISPLAY=":$(head -n1 "$folder/displayfd")"
  : >"$folder/displayfd"
  openbox >/dev/null 2>&1 &
  x_manager=$!
  sleep 1
}
