-- wrk script: GET a fixed path, or POST one line of a body file per request.
-- Settings via environment: LOAD_PATH, LOAD_BODIES (file of form bodies, each used once).
local path = os.getenv("LOAD_PATH")
local bodies_file = os.getenv("LOAD_BODIES")
local threads = {}
local counter = 0

function setup(thread)
   thread:set("index", counter)
   counter = counter + 1
   table.insert(threads, thread)
end

function init(args)
   bodies = {}
   next_body = 1
   if bodies_file and bodies_file ~= "" then
      -- Each thread takes every n-th line, so no body is sent twice.
      local n, line_number = tonumber(os.getenv("LOAD_THREADS")), 0
      for line in io.lines(bodies_file) do
         if line_number % n == index then
            table.insert(bodies, line)
         end
         line_number = line_number + 1
      end
   end
end

function request()
   if #bodies == 0 then
      return wrk.format("GET", path, {["accept"] = "application/json"})
   end
   local body = bodies[next_body]
   next_body = next_body % #bodies + 1
   return wrk.format("POST", path, {
      ["accept"] = "application/json",
      ["content-type"] = "application/x-www-form-urlencoded",
   }, body)
end

function done(summary, latency, requests)
   local non2xx = summary.errors.status
   io.write(string.format("RESULT %.0f %.2f %.2f %d %d\n",
      summary.requests / (summary.duration / 1e6),
      latency:percentile(50) / 1000, latency:percentile(99) / 1000,
      non2xx, summary.errors.connect + summary.errors.read + summary.errors.write +
      summary.errors.timeout))
end
