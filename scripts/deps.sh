#!/usr/bin/env bash
# Installs what the build and the tests need and is not yet on the machine:
# Debian packages from scripts/debian-packages.txt, npm packages from the lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

# The oldest Node.js the page's tests and the browser driver run on: Debian 12's.
readonly node_major_min=18
# How long to wait for another package manager (a fresh machine's unattended
# upgrades, a second build) before giving up [s].
readonly apt_lock_wait_s=600

node_major() { node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0; }

check_node() {
  local major
  major=$(node_major)
  if ((major < node_major_min)); then
    echo "Node.js $(node --version 2>/dev/null || echo '?') 太旧：测试和浏览器驱动至少要 Node.js ${node_major_min}（Debian 12 自带的就是 18）。" >&2
    echo "请先卸掉这个 Node.js，或把 Debian 的放到 PATH 前面：sudo apt-get install nodejs npm" >&2
    exit 1
  fi
}

# Each package once, in the file's order, and only those not installed yet.
declare -A listed=()
missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* || -n "${listed[$pkg]:-}" ]] && continue
  listed[$pkg]=1
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done < scripts/debian-packages.txt
# Node and npm may come from a package other than Debian's; only their commands matter.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
command -v node >/dev/null && check_node

# apt's lines shortened to progress: the download size, then each package set
# up counted against the number apt announced ("[12/340] Setting up …").
apt_progress() {
  awk '/^[0-9]+ upgraded, [0-9]+ newly installed/ { total = $3 + $1; print; fflush(); next }
       /^Need to get/ { print; fflush(); next }
       /^Setting up / { n++; printf "[%d/%s] %s\n", n, (total ? total : "?"), $0; fflush() }'
}

# apt-get with the lock waited for: dpkg's lock through apt's own option; the
# package lists' lock (taken by `apt-get update`, not covered by it) by
# retrying. What apt says goes through apt_progress; the whole output is
# shown when apt-get fails.
apt_get() {
  local waited=0 log status
  log=$(mktemp)
  while true; do
    set +e
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$apt_lock_wait_s "$@" 2>&1 |
      tee "$log" | apt_progress
    status=${PIPESTATUS[0]}
    set -e
    if ((status == 0)); then rm -f "$log"; return 0; fi
    if grep -q 'Could not get lock' "$log" && ((waited < apt_lock_wait_s)); then
      echo "另一个软件包管理程序正在运行，等它结束（已等 ${waited} 秒，最多 ${apt_lock_wait_s} 秒）…" >&2
      sleep 10
      waited=$((waited + 10))
      continue
    fi
    cat "$log" >&2
    rm -f "$log"
    echo "apt-get $1 没有成功（见上面的输出）。" >&2
    exit 1
  done
}

if ((${#missing[@]})); then
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "要安装 ${#missing[@]} 个系统软件包，但这里没有 sudo：请用 root 运行 scripts/deps.sh。" >&2
      exit 1
    fi
    sudo="sudo"
  fi
  echo "要安装 ${#missing[@]} 个系统软件包（第一次要几分钟，带它们所依赖的）：${missing[*]}"
  echo "[1/2] 更新软件包列表…"
  apt_get update
  echo "[2/2] 下载并安装…"
  apt_get install -y --no-install-recommends "${missing[@]}"
  check_node
fi

# npm packages: reinstall when the lock file is newer than what was installed.
if [[ ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
  echo "安装 npm 软件包（package-lock.json）…"
  npm ci --no-audit --no-fund --loglevel=error
fi
