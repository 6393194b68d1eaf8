# Reads the prefixes third_party.sh recorded for an architecture into prefix_of[name] and the
# array prefixes (in the order recorded). Sourced by build.sh, pack.sh and test.sh.
read_prefixes() {
  local arch=$1 listing="${XDG_CACHE_HOME:-$HOME/.cache}/r214-windows/$1/prefixes" name prefix
  [[ -f $listing ]] || { echo "no third-party build for $arch: run windows/third_party.sh $arch" >&2; return 1; }
  declare -gA prefix_of=()
  prefixes=()
  while read -r name prefix; do
    prefix_of[$name]=$prefix
    prefixes+=("$prefix")
  done < "$listing"
}
