// Black-box checks of the OPC UA server with node-opcua as the client, over
// loopback. Usage: node run.js <path of opcua_test_server>
// Without node-opcua it skips (exit 77), or fails under CI (require-client.js).
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawn } = require("child_process");

// node-opcua keeps its client certificate under the home folder: give it a
// temporary one, never the user's.
const home = fs.mkdtempSync(path.join(os.tmpdir(), "opcua-client-"));
process.env.HOME = home;
process.env.XDG_CONFIG_HOME = home;
process.on("exit", () => fs.rmSync(home, { recursive: true, force: true }));

const ua = require("./require-client").requireClient();
const { eventually } = require("../../support/wait_bound");
const { OPCUAClient, AttributeIds, MessageSecurityMode, SecurityPolicy, StatusCodes, DataType,
        TimestampsToReturn, makeBrowsePath, BrowseDirection, UserTokenType } = ua;

const serverProgram = process.argv[2];
const failures = [];
const check = (ok, what) => { if (!ok) { failures.push(what); console.log("FAIL " + what); } };

async function startServer(args = []) {
  const child = spawn(serverProgram, args, { stdio: ["ignore", "pipe", "pipe"] });
  child.stderr.on("data", (d) => { if (process.env.OPCUA_VERBOSE) process.stderr.write(d); });
  const port = await new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => { const m = /port (\d+)/.exec(d.toString()); if (m) resolve(+m[1]); });
    child.on("exit", (code) => reject(new Error("server ended with " + code)));
  });
  return { child, port, url: `opc.tcp://127.0.0.1:${port}`, stop: () => child.kill("SIGTERM") };
}

function newClient() {
  return OPCUAClient.create({
    endpointMustExist: false, connectionStrategy: { maxRetry: 0 },
    securityMode: MessageSecurityMode.None, securityPolicy: SecurityPolicy.None, keepSessionAlive: false,
  });
}

async function withSession(url, identity, fn) {
  const client = newClient();
  await client.connect(url);
  try {
    const session = await client.createSession(identity);
    try { return await fn(session, client); } finally { await session.close().catch(() => {}); }
  } finally { await client.disconnect(); }
}

async function statusOf(promise) {
  try { await promise; return StatusCodes.Good; } catch (e) {
    const m = /(Bad\w+)/.exec(e.message || "");
    return m ? StatusCodes[m[1]] || e.message : e.message;
  }
}

const cases = {
  async endpoints(srv) {
    for (const host of ["127.0.0.1", "localhost"]) {
      const client = newClient();
      await client.connect(`opc.tcp://${host}:${srv.port}`);
      const eps = await client.getEndpoints();
      check(eps.length === 1, "one endpoint");
      const ep = eps[0];
      check(ep.endpointUrl === `opc.tcp://${host}:${srv.port}`, `endpoint URL carries ${host}: ${ep.endpointUrl}`);
      check(ep.securityMode === MessageSecurityMode.None, "security mode None");
      check(ep.securityPolicyUri === SecurityPolicy.None, "security policy None");
      const kinds = ep.userIdentityTokens.map((t) => t.tokenType);
      check(kinds.includes(UserTokenType.Anonymous) && kinds.includes(UserTokenType.UserName), "anonymous and user name");
      const servers = await client.findServers();
      check(servers.length === 1 && servers[0].applicationUri === "urn:k2200:opcua:server", "FindServers");
      await client.disconnect();
    }
  },

  async browse(srv) {
    await withSession(srv.url, undefined, async (s) => {
      const objects = await s.browse("ns=0;i=85");
      const names = objects.references.map((r) => r.browseName.toString());
      check(names.includes("Server") && names.includes("1:Plant"), "Objects holds Server and Plant: " + names);
      // HasChild with subtypes finds properties and components; HasProperty alone only properties.
      const children = await s.browse({ nodeId: "ns=0;i=2253", referenceTypeId: "HasChild", includeSubtypes: true,
                                        browseDirection: BrowseDirection.Forward, resultMask: 63 });
      check(children.references.length === 4, "four children of Server: " + children.references.length);
      const props = await s.browse({ nodeId: "ns=0;i=2253", referenceTypeId: "HasProperty", includeSubtypes: false,
                                     browseDirection: BrowseDirection.Forward, resultMask: 63 });
      check(props.references.length === 3, "three properties of Server");
      const inverse = await s.browse({ nodeId: "ns=1;s=Plant", browseDirection: BrowseDirection.Inverse,
                                       referenceTypeId: "HierarchicalReferences", includeSubtypes: true, resultMask: 63 });
      check(inverse.references.length === 1 && inverse.references[0].nodeId.toString() === "ns=0;i=85",
            "Plant is organised by Objects");
      // Browse and browse next in pages of ten.
      s.requestedMaxReferencesPerNode = 10;
      const page = await s.browse({ nodeId: "ns=1;s=Many", referenceTypeId: "Organizes", includeSubtypes: false,
                                    browseDirection: BrowseDirection.Forward, resultMask: 63 });
      let all = page.references.map((r) => r.browseName.name);
      check(page.references.length === 10 && page.continuationPoint, "first page of ten with a continuation point");
      let cp = page.continuationPoint;
      while (cp) {
        const next = await s.browseNext(cp, false);
        all = all.concat(next.references.map((r) => r.browseName.name));
        cp = next.continuationPoint;
      }
      check(all.length === 25 && new Set(all).size === 25, "25 items over three pages: " + all.length);
      const again = await s.browse({ nodeId: "ns=1;s=Many", referenceTypeId: "Organizes", includeSubtypes: false,
                                     browseDirection: BrowseDirection.Forward, resultMask: 63 });
      const released = await s.browseNext(again.continuationPoint, true);
      check(released.statusCode === StatusCodes.Good, "release a continuation point");
      const stale = await s.browseNext(again.continuationPoint, false);
      check(stale.statusCode === StatusCodes.BadContinuationPointInvalid, "a released point is invalid");
      s.requestedMaxReferencesPerNode = 0;
      const unknown = await s.browse("ns=1;s=Nothing");
      check(unknown.statusCode === StatusCodes.BadNodeIdUnknown, "browse an unknown node");
    });
  },

  async translate(srv) {
    await withSession(srv.url, undefined, async (s) => {
      const found = await s.translateBrowsePath(makeBrowsePath("RootFolder", "/Objects/1:Plant/1:Types/1:Double"));
      check(found.statusCode === StatusCodes.Good && found.targets[0].targetId.toString() === "ns=1;s=Double",
            "path to Double");
      const missing = await s.translateBrowsePath(makeBrowsePath("RootFolder", "/Objects/1:Plant/1:Nothing"));
      check(missing.statusCode === StatusCodes.BadNoMatch, "no match");
    });
  },

  async read(srv) {
    await withSession(srv.url, undefined, async (s) => {
      const expect = {
        Boolean: [DataType.Boolean, true], SByte: [DataType.SByte, -5], Byte: [DataType.Byte, 200],
        Int16: [DataType.Int16, -1234], UInt16: [DataType.UInt16, 54321], Int32: [DataType.Int32, -123456789],
        UInt32: [DataType.UInt32, 4000000000], Float: [DataType.Float, 1.5], Double: [DataType.Double, 3.25],
        String: [DataType.String, "Lüfter NDE"], StatusCode: [DataType.StatusCode, null],
      };
      for (const [name, [type, value]] of Object.entries(expect)) {
        const dv = await s.read({ nodeId: `ns=1;s=${name}`, attributeId: AttributeIds.Value });
        check(dv.statusCode === StatusCodes.Good && dv.value.dataType === type, `read ${name} type`);
        if (value !== null) check(dv.value.value === value, `read ${name} value ${dv.value.value}`);
      }
      const i64 = await s.read({ nodeId: "ns=1;s=Int64", attributeId: AttributeIds.Value });
      check(i64.value.dataType === DataType.Int64, "Int64");
      const guid = await s.read({ nodeId: "ns=1;s=Guid", attributeId: AttributeIds.Value });
      check(String(guid.value.value).toUpperCase() === "72962B91-FA75-4AE6-8D28-B404DC7DAF63", "Guid " + guid.value.value);
      const lt = await s.read({ nodeId: "ns=1;s=LocalizedText", attributeId: AttributeIds.Value });
      check(lt.value.value.text === "Text" && lt.value.value.locale === "en", "LocalizedText");
      const arr = await s.read({ nodeId: "ns=1;s=DoubleArray", attributeId: AttributeIds.Value });
      check(arr.value.arrayType === 1 && Array.from(arr.value.value).join() === "1,2,3", "Double array");
      const attrs = await s.read([
        { nodeId: "ns=0;i=85", attributeId: AttributeIds.BrowseName },
        { nodeId: "ns=0;i=85", attributeId: AttributeIds.NodeClass },
        { nodeId: "ns=0;i=61", attributeId: AttributeIds.IsAbstract },
        { nodeId: "ns=0;i=35", attributeId: AttributeIds.InverseName },
        { nodeId: "ns=1;s=Double", attributeId: AttributeIds.DataType },
        { nodeId: "ns=1;s=ReadOnly", attributeId: AttributeIds.AccessLevel },
        { nodeId: "ns=0;i=85", attributeId: AttributeIds.Value },
        { nodeId: "ns=1;s=Nothing", attributeId: AttributeIds.Value },
        { nodeId: "ns=0;i=2255", attributeId: AttributeIds.Value },
        { nodeId: "ns=0;i=2259", attributeId: AttributeIds.Value },
      ]);
      check(attrs[0].value.value.name === "Objects", "BrowseName");
      check(attrs[1].value.value === 1, "NodeClass Object");
      check(attrs[2].value.value === false, "IsAbstract");
      check(attrs[3].value.value.text === "OrganizedBy", "InverseName");
      check(attrs[4].value.value.toString() === "ns=0;i=11", "DataType Double");
      check(attrs[5].value.value === 1, "AccessLevel read only");
      check(attrs[6].statusCode === StatusCodes.BadAttributeIdInvalid, "Value of an object");
      check(attrs[7].statusCode === StatusCodes.BadNodeIdUnknown, "unknown node");
      check(attrs[8].value.value[0] === "http://opcfoundation.org/UA/" && attrs[8].value.value.length === 2, "NamespaceArray");
      check(attrs[9].value.value === 0, "ServerState Running");
      const status = await s.read({ nodeId: "ns=0;i=2256", attributeId: AttributeIds.Value });
      check(status.statusCode === StatusCodes.Good && status.value.value.state === 0, "ServerStatus structure");
    });
  },

  async write(srv) {
    await withSession(srv.url, undefined, async (s) => {
      const w = (id, dataType, value) => s.write({ nodeId: id, attributeId: AttributeIds.Value,
                                                   value: { value: { dataType, value } } });
      check(await w("ns=1;s=Writable", DataType.Double, 42.5) === StatusCodes.Good, "write accepted");
      const back = await s.read({ nodeId: "ns=1;s=Writable", attributeId: AttributeIds.Value });
      check(back.value.value === 42.5, "written value reads back");
      const count = await s.read({ nodeId: "ns=1;s=WriteCount", attributeId: AttributeIds.Value });
      check(count.value.value === 1, "write callback ran once");
      check(await w("ns=1;s=ReadOnly", DataType.Double, 1) === StatusCodes.BadNotWritable, "not writable");
      check(await w("ns=1;s=Writable", DataType.Int32, 1) === StatusCodes.BadTypeMismatch, "wrong type");
      check(await w("ns=1;s=Writable", DataType.Double, 1e9) === StatusCodes.BadOutOfRange, "callback refuses");
      check(await w("ns=1;s=Nothing", DataType.Double, 1) === StatusCodes.BadNodeIdUnknown, "unknown node");
    });
  },

  async subscribe(srv) {
    await withSession(srv.url, undefined, async (s) => {
      const sub = await s.createSubscription2({ requestedPublishingInterval: 100, requestedMaxKeepAliveCount: 10,
                                                requestedLifetimeCount: 60, publishingEnabled: true });
      check(sub.publishingInterval === 100, "publishing interval 100 ms: " + sub.publishingInterval);
      const item = await sub.monitor({ nodeId: "ns=1;s=Counter", attributeId: AttributeIds.Value },
                                     { samplingInterval: 100, queueSize: 10, discardOldest: true },
                                     TimestampsToReturn.Both);
      const seen = [];
      item.on("changed", (dv) => seen.push(dv.value.value));
      await eventually(() => seen.length >= 5, "five updates", 20).catch(() => {});
      check(seen.length >= 5, "updates seen: " + seen.length);
      check(seen.every((v, i) => i === 0 || v > seen[i - 1]), "counter rises");
      const fast = await sub.monitor({ nodeId: "ns=1;s=Counter", attributeId: AttributeIds.Value },
                                     { samplingInterval: 1, queueSize: 1 }, TimestampsToReturn.Both);
      check(fast.result.revisedSamplingInterval === 50, "sampling revised to 50: " + fast.result.revisedSamplingInterval);
      // A node removed while monitored reports BadNodeIdUnknown.
      const removed = await sub.monitor({ nodeId: "ns=1;s=Removable", attributeId: AttributeIds.Value },
                                        { samplingInterval: 100, queueSize: 1 }, TimestampsToReturn.Both);
      const codes = [];
      removed.on("changed", (dv) => codes.push(dv.statusCode));
      // Its first value, then the removal.
      await eventually(() => codes.length > 0, "the removable node's first value", 20).catch(() => {});
      await s.write({ nodeId: "ns=1;s=RemoveNow", attributeId: AttributeIds.Value,
                      value: { value: { dataType: DataType.Boolean, value: true } } });
      await eventually(() => codes.includes(StatusCodes.BadNodeIdUnknown), "the removal's report", 20).catch(() => {});
      check(codes.includes(StatusCodes.BadNodeIdUnknown), "removed node reported: " + codes.map(String));
      await sub.terminate();
    });
  },

  async logins(srv) {
    const user = { type: UserTokenType.UserName, userName: "alice", password: "secret" };
    check(await statusOf(withSession(srv.url, user, async () => {})) === StatusCodes.Good, "alice logs in");
    const wrong = { type: UserTokenType.UserName, userName: "alice", password: "nope" };
    check(await statusOf(withSession(srv.url, wrong, async () => {})) !== StatusCodes.Good, "wrong password refused");
  },

  async transfers(srv) {
    const alice = { type: UserTokenType.UserName, userName: "alice", password: "secret" };
    const bob = { type: UserTokenType.UserName, userName: "bob", password: "pw" };
    const client = newClient();
    await client.connect(srv.url);
    const owner = await client.createSession(alice);
    const sub = await owner.createSubscription2({ requestedPublishingInterval: 100, publishingEnabled: true });
    const id = sub.subscriptionId;
    const results = {};
    for (const [name, identity] of [["bob", bob], ["anonymous", undefined], ["alice", alice]]) {
      const other = await client.createSession(identity);
      const r = await other.transferSubscriptions({ subscriptionIds: [id], sendInitialValues: false });
      results[name] = r.results[0].statusCode;
      await other.close(false);
    }
    check(results.bob === StatusCodes.BadUserAccessDenied, "bob refused: " + results.bob);
    check(results.anonymous === StatusCodes.BadUserAccessDenied, "anonymous refused: " + results.anonymous);
    check(results.alice === StatusCodes.Good, "alice allowed: " + results.alice);
    await owner.close().catch(() => {});
    await client.disconnect();
  },

  async unsupported(srv) {
    await withSession(srv.url, undefined, async (s) => {
      const r = await statusOf(s.call({ objectId: "ns=0;i=2253", methodId: "ns=0;i=11492", inputArguments: [] }));
      check(r === StatusCodes.BadServiceUnsupported, "Call unsupported: " + r);
    });
  },
};

const limitCases = {
  async sessions(srv) {
    const client = newClient();
    await client.connect(srv.url);
    const a = await client.createSession();
    const b = await client.createSession();
    check(await statusOf(client.createSession()) === StatusCodes.BadTooManySessions, "third session refused");
    await a.close(); await b.close();
    await client.disconnect();
  },
  async subscriptionsAndItems(srv) {
    await withSession(srv.url, undefined, async (s) => {
      const sub = await s.createSubscription2({ requestedPublishingInterval: 100, publishingEnabled: true });
      check(await statusOf(s.createSubscription2({ requestedPublishingInterval: 100 })) === StatusCodes.BadTooManySubscriptions,
            "second subscription refused");
      const r = await s.createMonitoredItems({ subscriptionId: sub.subscriptionId, timestampsToReturn: TimestampsToReturn.Both,
        itemsToCreate: [1, 2, 3].map((h) => ({ itemToMonitor: { nodeId: "ns=1;s=Double", attributeId: AttributeIds.Value },
          monitoringMode: 2, requestedParameters: { clientHandle: h, samplingInterval: 100, queueSize: 1 } })) });
      const codes = r.results.map((x) => x.statusCode);
      check(codes[0] === StatusCodes.Good && codes[2] === StatusCodes.BadTooManyMonitoredItems, "third item refused");
      s.requestedMaxReferencesPerNode = 5;
      const first = await s.browse({ nodeId: "ns=1;s=Many", resultMask: 63 });
      const second = await s.browse({ nodeId: "ns=1;s=Many", resultMask: 63 });
      check(first.continuationPoint && second.statusCode === StatusCodes.BadNoContinuationPoints, "continuation points limited");
      await sub.terminate();
    });
  },
};

(async () => {
  let srv = await startServer(["--user", "alice:secret", "--user", "bob:pw", "--allow-transfer"]);
  try {
    for (const [name, fn] of Object.entries(cases)) {
      const before = failures.length;
      try { await fn(srv); } catch (e) { check(false, `${name}: ${e.stack || e}`); }
      console.log(`${failures.length === before ? "ok  " : "FAIL"} ${name}`);
    }
  } finally { srv.stop(); }
  srv = await startServer(["--no-anonymous", "--user", "alice:secret"]);
  try {
    const refused = await statusOf(withSession(srv.url, undefined, async () => {}));
    check(refused !== StatusCodes.Good, "anonymous refused when not offered");
    console.log("ok   no anonymous");
  } finally { srv.stop(); }
  srv = await startServer(["--max-sessions", "2", "--max-subscriptions", "1", "--max-items", "2", "--max-continuation", "1"]);
  try {
    for (const [name, fn] of Object.entries(limitCases)) {
      const before = failures.length;
      try { await fn(srv); } catch (e) { check(false, `${name}: ${e.stack || e}`); }
      console.log(`${failures.length === before ? "ok  " : "FAIL"} limits ${name}`);
    }
  } finally { srv.stop(); }
  // 64 clients that connect and never open a session do not keep a 65th out.
  srv = await startServer();
  try {
    const idle = [];
    for (let i = 0; i < 64; ++i) {
      const c = newClient();
      c.on("connection_lost", () => {}); // the server closes them to make room
      await c.connect(srv.url);
      idle.push(c);
    }
    const before = failures.length;
    try {
      await withSession(srv.url, undefined, async (s) => {
        const v = await s.read({ nodeId: "ns=1;s=Double", attributeId: AttributeIds.Value });
        check(v.statusCode === StatusCodes.Good && v.value.value === 3.25,
              "a 65th client reads beside 64 idle ones: " + v.statusCode.toString());
      });
    } catch (e) { check(false, `idle clients: ${e.stack || e}`); }
    console.log(`${failures.length === before ? "ok  " : "FAIL"} 64 idle clients`);
    await Promise.all(idle.map((c) => c.disconnect().catch(() => {})));
  } finally { srv.stop(); }
  console.log(failures.length ? `${failures.length} failed` : "all passed");
  process.exit(failures.length ? 1 : 0);
})();
