# Sourced by scripts/run and scripts/run-timing, from the repository's root, after the build
# of fake-services: start_demo_services starts the demo services (made-up quotes, not market
# data) on free loopback ports in the background, exports the settings that point the program
# at them (QA_QUOTE_SERVICE_HOST, QA_SERVICE_HOST, QA_EXTRA_CA_FILE, QA_QUOTE_ORIGIN_SITE) and
# stops them when the calling script exits.

start_demo_services() {
  demo_dir=$(mktemp -d)
  build/default/tests/fake_services/fake-services --quote-port 0 --status-port 0 \
    --env-file "$demo_dir/services.env" >"$demo_dir/services.log" 2>&1 &
  demo_pid=$!
  trap stop_demo_services EXIT
  for _ in $(seq 100); do
    [[ -s $demo_dir/services.env ]] && break
    if ! kill -0 "$demo_pid" 2>/dev/null; then
      echo "the demo services did not start:" >&2
      cat "$demo_dir/services.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  if [[ ! -s $demo_dir/services.env ]]; then
    echo "the demo services did not start in time" >&2
    exit 1
  fi
  local name value
  while IFS='=' read -r name value; do
    [[ -n $name ]] && export "$name=$value"
  done <"$demo_dir/services.env"
  export QA_QUOTE_ORIGIN_SITE=${QA_QUOTE_ORIGIN_SITE:-https://$QA_QUOTE_SERVICE_HOST}
  echo "demo services (made-up quotes, not market data): quotes https://$QA_QUOTE_SERVICE_HOST," \
    "status http://$QA_SERVICE_HOST"
}

stop_demo_services() {
  kill "$demo_pid" 2>/dev/null || true
  wait "$demo_pid" 2>/dev/null || true
  rm -rf "$demo_dir"
}
